#pragma once

// The files of a Linux file system, for the extraction benchmark only: the operations the
// extraction asks for (backslashes read as slashes); every other one fails.

#include "host/file_system.h"

namespace updater::bench {

class PosixFiles : public FileSystem {
 public:
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  SystemStatus RemoveFile(const std::string& path) override;
  SystemStatus MakeDirectory(const std::string& path) override;
  std::unique_ptr<InputFile> OpenForRead(const std::string& path) override;
  std::unique_ptr<OutputFile> CreateForWrite(const std::string& path) override;

  // Not used by the extraction.
  std::optional<std::string> CurrentFolder() override { Unused(); }
  std::optional<std::string> FindFirstMatch(const std::string&) override { Unused(); }
  SystemStatus MoveNoReplace(const std::string&, const std::string&) override { Unused(); }
  SystemStatus CopyReplacing(const std::string&, const std::string&) override { Unused(); }
  std::string ReadWholeFile(const std::string&) override { Unused(); }
  void WriteWholeFile(const std::string&, const std::string&) override { Unused(); }
  std::optional<std::uint64_t> FileSize(const std::string&) override { Unused(); }
  std::optional<Volume> VolumeSpace(const std::string&) override { Unused(); }
  SystemResult<FileIdentity> IdentifyFile(const std::string&) override { Unused(); }
  SystemStatus CreateEmptyFile(const std::string&) override { Unused(); }
  std::vector<std::string> FilesMatching(const std::string&, const std::string&) override {
    Unused();
  }

 private:
  [[noreturn]] static void Unused();
};

}  // namespace updater::bench
