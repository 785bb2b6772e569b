/*
 * Divides the Host interface into operations that are declared for a real implementation and
 * operations whose inline bodies only call Unused, which does not return. Code run against this
 * host can therefore use paths, files and system messages, while a call to the clock, console,
 * registry or child processes ends at once instead of yielding an invented value.
 */
#pragma once

// A host on a Linux file system, for the extraction benchmark only: the file and folder
// operations the extraction asks for (backslashes read as slashes); everything else fails.

#include "host/host.h"

namespace updater::bench {

// Overrides in both groups must match Host's signatures exactly, as `override` makes the compiler
// check. To bring an operation into use, replace its inline body with a declaration and define it
// beside the others.
class PosixHost : public Host {
 public:
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool MakeDirectory(const std::string& path) override;
  std::unique_ptr<InputFile> OpenForRead(const std::string& path) override;
  std::unique_ptr<OutputFile> CreateForWrite(const std::string& path) override;
  // Belongs to the working group although it touches no file: it turns a numeric error code into
  // text.
  std::string SystemMessage(std::uint32_t code) override;

  // Not used by the extraction.
  void WriteLine(const std::string&) override { Unused(); }
  std::string ReadLine() override { Unused(); }
  std::string Utf8ToAnsi(const std::string&) override { Unused(); }
  std::string AnsiToUtf8(const std::string&) override { Unused(); }
  LocalTime Now() override { Unused(); }
  std::string DateSeparator() override { Unused(); }
  std::string TimeSeparator() override { Unused(); }
  void Sleep(unsigned) override { Unused(); }
  std::vector<std::string> Arguments() override { Unused(); }
  std::string ProgramPath() override { Unused(); }
  std::optional<std::string> EnvironmentVariable(const std::string&) override { Unused(); }
  bool ReadFileVersion(const std::string&, FileVersion*) override { Unused(); }
  std::uint32_t LastErrorCode() override { Unused(); }
  RegistryValue ReadRegistryText(const std::string&, const std::string&) override { Unused(); }
  std::string FindFirstMatch(const std::string&) override { Unused(); }
  bool MoveNoReplace(const std::string&, const std::string&) override { Unused(); }
  bool CopyReplacing(const std::string&, const std::string&) override { Unused(); }
  std::string ReadWholeFile(const std::string&) override { Unused(); }
  void WriteWholeFile(const std::string&, const std::string&) override { Unused(); }
  bool FileSize(const std::string&, std::uint64_t*) override { Unused(); }
  bool VolumeSpace(const std::string&, std::string*, std::uint64_t*) override { Unused(); }
  StartResult StartChild(const std::string&, std::uint16_t, const std::string&,
                         std::unique_ptr<ChildProcess>*) override {
    // Leaves before the child pointer is touched, so the caller's pointer keeps what it held.
    Unused();
  }
  std::string DecodeChildOutput(char*) override { Unused(); }
  std::uint64_t Milliseconds() override { Unused(); }
  std::optional<std::string> WindowTitle() override { Unused(); }
  void ShowWindowTitle(const std::string&) override { Unused(); }
  std::vector<std::string> ListFiles(const std::string&, const std::string&) override { Unused(); }
  void OnInterrupt(std::function<int()>) override { Unused(); }
  void LockRun() override { Unused(); }
  void UnlockRun() override { Unused(); }

 private:
  // The attribute is what lets the value-returning overrides above have no return statement. The
  // definition must leave by throwing or ending the program; coming back would be undefined
  // behaviour.
  [[noreturn]] static void Unused();
};

}  // namespace updater::bench
