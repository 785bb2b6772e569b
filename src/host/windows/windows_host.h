#pragma once

// The real host: the Win32 API. The only part of the program that includes windows.h; each
// group of operations lives in its own windows_*.cpp file.

#include "host/host.h"

namespace updater {

class WindowsHost : public Host {
 public:
  WindowsHost();

  // windows_console.cpp
  void WriteLine(const std::string& text) override;
  std::string ReadLine() override;

  // windows_text.cpp
  std::string Utf8ToAnsi(const std::string& utf8) override;
  std::string AnsiToUtf8(const std::string& bytes) override;

  // windows_title.cpp
  std::optional<std::string> WindowTitle() override;
  void ShowWindowTitle(const std::string& title) override;

  // windows_system.cpp
  LocalTime Now() override;
  std::string DateSeparator() override { return date_separator_; }
  std::string TimeSeparator() override { return time_separator_; }
  void Sleep(unsigned milliseconds) override;
  std::uint64_t Milliseconds() override;
  std::vector<std::string> Arguments() override;
  std::optional<std::string> ProgramPath() override;
  std::optional<std::string> EnvironmentVariable(const std::string& name) override;
  SystemResult<FileVersion> ReadFileVersion(const std::string& path) override;
  std::optional<std::string> SystemMessage(std::uint32_t code) override;

  // windows_registry.cpp
  std::optional<RegistryValue> ReadRegistryText(const std::string& key,
                                                const std::string& value) override;

  // windows_elevation.cpp
  bool RunsElevated() override;

  // windows_files.cpp
  std::optional<std::string> CurrentFolder() override;
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  std::optional<std::string> FindFirstMatch(const std::string& pattern) override;
  SystemStatus MoveNoReplace(const std::string& from, const std::string& to) override;
  SystemStatus MoveReplacing(const std::string& from, const std::string& to) override;
  SystemStatus CopyReplacing(const std::string& from, const std::string& to) override;
  SystemStatus RemoveFile(const std::string& path) override;
  SystemStatus MakeDirectory(const std::string& path) override;
  std::string ReadWholeFile(const std::string& path) override;
  void WriteWholeFile(const std::string& path, const std::string& bytes) override;
  SystemStatus CreateEmptyFile(const std::string& path) override;

  // windows_file_streams.cpp
  std::unique_ptr<InputFile> OpenForRead(const std::string& path) override;
  std::unique_ptr<OutputFile> CreateForWrite(const std::string& path) override;

  // windows_volumes.cpp
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::optional<Volume> VolumeSpace(const std::string& path) override;
  SystemResult<FileIdentity> IdentifyFile(const std::string& path) override;
  SystemResult<std::string> VolumeFormat(const std::string& path) override;
  std::vector<std::string> FilesMatching(const std::string& folder,
                                         const std::string& pattern) override;

  // windows_folder_trees.cpp
  std::vector<std::string> FoldersMatching(const std::string& folder,
                                           const std::string& pattern) override;
  SystemStatus RemoveFolderTree(const std::string& path) override;
  std::optional<std::uint64_t> FolderSize(const std::string& path) override;

  // windows_process.cpp
  ChildStart StartChild(const CommandLine& command_line, std::uint16_t show_mode,
                        const std::string& work_dir, ChildOutputCode code,
                        const EnvironmentChanges& environment) override;

  // windows_machine_lock.cpp
  SystemStatus TakeMachineLock() override;

  // windows_interruption.cpp
  void OnInterrupt(std::function<int(Interruption)> routine) override;
  void EndChildren() override;
  void LockRun() override;
  std::unique_ptr<Ticker> StartTicker(std::function<void()> each_second) override;
  void UnlockRun() override;

 private:
  std::string date_separator_ = "/";  // read once at start (windows_system.cpp)
  std::string time_separator_ = ":";
};

/// How the Win32 call just made ended: `succeeded`, or failed with the thread's last error.
SystemStatus StatusOfLastCall(bool succeeded);

/// Whether a name the directory search gives is "." or "..", the folders themselves
/// (windows_files.cpp).
bool IsDotEntry(const wchar_t* name);

/// The environment block of a child started with `changes` (windows_environment_block.cpp):
/// "NAME=value" entries in UTF-16, each ended by a zero, sorted, and a zero after the last.
std::wstring EnvironmentBlock(const EnvironmentChanges& changes);

/// Puts a started child process (its process handle) among those that an interruption ends
/// (windows_interruption.cpp).
void PutInChildrenJob(void* process);

}  // namespace updater
