#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/file_identity.h"
#include "host/system_result.h"
#include "host/system_status.h"

namespace updater {

/// A volume and the bytes free on it.
struct Volume {
  std::string root;              // as the system names it: "C:\", "\\server\share\"
  std::uint64_t free_bytes = 0;  // free for this user
};

/// A file opened for reading at any offset. Errors raise the file layer's failure.
class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual std::uint64_t Size() = 0;
  /// Reads up to `size` bytes at `offset`; returns fewer only at the end of the file.
  virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) = 0;
};

/// A file created anew (an existing one is truncated) for writing in sequence.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(const void* data, std::size_t size) = 0;
  /// Flushes and closes; raises the file layer's failure when that fails.
  virtual void Close() = 0;
};

/// Files, folders and volumes. Paths use backslashes; a bare name is in the current folder.
/// Operations that "raise" throw updater::Failure with the file layer's kind.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// The process's current folder, where bare names are (no trailing backslash but at a root);
  /// nullopt when the system cannot give it.
  virtual std::optional<std::string> CurrentFolder() = 0;
  /// An entry that exists and is not a folder.
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  /// Name (without folder) of the first entry matching `pattern` (e.g. "*.zip") in the current
  /// folder, in the order of the system's search, skipping hidden and system entries (folders
  /// are not skipped); nullopt when none remains.
  virtual std::optional<std::string> FindFirstMatch(const std::string& pattern) = 0;
  /// MoveFileW (a file or a folder): fails when the target exists. CopyFileW: replaces the target.
  virtual SystemStatus MoveNoReplace(const std::string& from, const std::string& to) = 0;
  virtual SystemStatus CopyReplacing(const std::string& from, const std::string& to) = 0;
  /// MoveFileExW with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH: `to`, when there, is
  /// replaced in one step, so that either file is found there whole.
  virtual SystemStatus MoveReplacing(const std::string& from, const std::string& to) = 0;
  virtual SystemStatus RemoveFile(const std::string& path) = 0;
  /// Creates one folder level.
  virtual SystemStatus MakeDirectory(const std::string& path) = 0;
  /// The whole content of a file; raises the file layer's failure when it cannot be opened.
  virtual std::string ReadWholeFile(const std::string& path) = 0;
  /// Creates the file anew with `bytes`, on the disk when it returns; raises the file layer's
  /// failure when it cannot.
  virtual void WriteWholeFile(const std::string& path, const std::string& bytes) = 0;
  /// Creates the file anew and empty (an existing one is truncated), and says how the system
  /// answered: for a probe of whether a folder takes files.
  virtual SystemStatus CreateEmptyFile(const std::string& path) = 0;
  virtual std::unique_ptr<InputFile> OpenForRead(const std::string& path) = 0;
  virtual std::unique_ptr<OutputFile> CreateForWrite(const std::string& path) = 0;
  /// The size of a file as its folder entry gives it (the file is not opened, so a database
  /// that a server holds open can be measured); nullopt when it cannot be read.
  virtual std::optional<std::uint64_t> FileSize(const std::string& path) = 0;
  /// The volume that holds `path` (which need not exist); nullopt when the system cannot tell.
  virtual std::optional<Volume> VolumeSpace(const std::string& path) = 0;
  /// The name of the file system of the volume that holds `path` (which need not exist), as the
  /// system gives it: "NTFS", "FAT32", "exFAT", "FAT", "ReFS", ...; or the system's error when
  /// it cannot tell (no such drive, no medium in it).
  virtual SystemResult<std::string> VolumeFormat(const std::string& path) = 0;
  /// The identity of a file, read through a handle that asks for no access and shares
  /// everything, so that a file a server holds open can be identified.
  virtual SystemResult<FileIdentity> IdentifyFile(const std::string& path) = 0;
  /// Names (without folder) of the files in `folder` that match `pattern` (e.g. "FALHA_*"),
  /// sorted; folders are left out.
  virtual std::vector<std::string> FilesMatching(const std::string& folder,
                                                 const std::string& pattern) = 0;
  /// Names (without folder) of the folders in `folder` that match `pattern` (e.g. "Ensaio-*"),
  /// sorted; files, "." and ".." are left out, links to folders are not.
  virtual std::vector<std::string> FoldersMatching(const std::string& folder,
                                                   const std::string& pattern) = 0;
  /// Deletes the folder `path` with everything in it: its files (read-only ones too) and its
  /// folders, each emptied first. A link inside (a junction, a symbolic link), or `path` itself
  /// when it is one, is removed as a link and what it points to is left alone. Stops at the
  /// first deletion that fails and gives its code; what was deleted before stays deleted.
  virtual SystemStatus RemoveFolderTree(const std::string& path) = 0;
  /// The bytes of the files in the folder `path` and in its folders, links not followed;
  /// nullopt when `path` is no folder or a folder below cannot be listed.
  virtual std::optional<std::uint64_t> FolderSize(const std::string& path) = 0;
};

}  // namespace updater
