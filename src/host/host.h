#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/ansi_code_page.h"

namespace updater {

/// A moment on the local clock.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

/// What a registry read under HKEY_LOCAL_MACHINE found.
struct RegistryValue {
  enum class Kind {
    KeyAbsent,  // the key is missing or cannot be opened with KEY_ALL_ACCESS
    Text,       // REG_SZ / REG_EXPAND_SZ up to the first NUL (unexpanded); a missing value gives ""
    NotText,    // the value exists with another type
  };
  Kind kind = Kind::KeyAbsent;
  std::string text;
};

/// The FILEVERSION of a version resource: most significant half first (1.2.3.4).
struct FileVersion {
  std::uint16_t parts[4] = {0, 0, 0, 0};
};

/// A started child process together with the read end of the pipe that is its standard output
/// and standard error. The host has already closed its own copy of the write end.
class ChildProcess {
 public:
  virtual ~ChildProcess() = default;
  /// Reads at most `size` bytes into `buffer` and returns how many arrived; `ok` tells whether
  /// the read itself succeeded (it fails at the end of the pipe once every writer is gone).
  virtual std::size_t Read(char* buffer, std::size_t size, bool* ok) = 0;
  /// Waits without a time limit until the process has ended and gives its exit code.
  virtual std::uint32_t Wait() = 0;
  /// Closes the process and thread handles. Idempotent.
  virtual void CloseProcess() = 0;
  /// Closes the read end of the pipe. Idempotent.
  virtual void CloseReadEnd() = 0;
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

/// Everything the program asks of the operating system, the ANSI code page's conversions among it. Abstract so that the system's logic is
/// tested against an in-memory host; the real implementation is WindowsHost. Texts are UTF-8,
/// paths use backslashes. Operations that "raise" throw updater::Failure with the facility's kind.
class Host : public AnsiCodePage {
 public:
  virtual ~Host() = default;

  // --- Console ---------------------------------------------------------------------------
  /// Writes `text` and a line end. Raises the console failure when the write fails.
  virtual void WriteLine(const std::string& text) = 0;
  /// Reads one whole line without its line end, and nothing past it; "" at the end of input.
  /// Raises the console failure when the system reports the read as failed for another reason.
  virtual std::string ReadLine() = 0;
  /// The title of the console window; nullopt when the program has no console.
  virtual std::optional<std::string> WindowTitle() = 0;
  /// Sets the title of the console window (nothing without a console); the last-error code
  /// stays as it was.
  virtual void ShowWindowTitle(const std::string& title) = 0;

  // --- Clock -----------------------------------------------------------------------------
  virtual LocalTime Now() = 0;
  /// The user's regional date and time separators, as they were when the program started.
  virtual std::string DateSeparator() = 0;
  virtual std::string TimeSeparator() = 0;
  virtual void Sleep(unsigned milliseconds) = 0;
  /// A steady clock in milliseconds, for elapsed times (GetTickCount64).
  virtual std::uint64_t Milliseconds() = 0;

  // --- Process and program ---------------------------------------------------------------
  /// The command-line arguments after the program name: blanks and control characters separate
  /// them, and a stretch between double quotes may hold those and loses its quotes
  /// (SplitCommandLine, host/command_line_split.h).
  virtual std::vector<std::string> Arguments() = 0;
  /// Full path of the running program file.
  virtual std::string ProgramPath() = 0;
  /// The value of an environment variable; nullopt when it does not exist.
  virtual std::optional<std::string> EnvironmentVariable(const std::string& name) = 0;
  /// Reads the file version of the file's version resource; false on failure (see LastErrorCode).
  virtual bool ReadFileVersion(const std::string& path, FileVersion* version) = 0;
  /// The calling thread's last-error code, as it stands now.
  virtual std::uint32_t LastErrorCode() = 0;
  /// The system's message text for an error code (default language); "" for an unknown code.
  virtual std::string SystemMessage(std::uint32_t code) = 0;

  // --- Registry (HKEY_LOCAL_MACHINE, read only) ------------------------------------------
  virtual RegistryValue ReadRegistryText(const std::string& key, const std::string& value) = 0;

  // --- Files and folders -----------------------------------------------------------------
  /// An entry that exists and is not a folder.
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  /// Name (without folder) of the first entry matching `pattern` (e.g. "*.zip") in the current
  /// folder, in the order of the system's search, skipping hidden and system entries (folders
  /// are not skipped); "" when none remains.
  virtual std::string FindFirstMatch(const std::string& pattern) = 0;
  /// MoveFileW: fails when the target exists. CopyFileW: replaces the target.
  virtual bool MoveNoReplace(const std::string& from, const std::string& to) = 0;
  virtual bool CopyReplacing(const std::string& from, const std::string& to) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  /// Creates one folder level.
  virtual bool MakeDirectory(const std::string& path) = 0;
  /// Names (without folder) of the files, not folders, in `folder` that match `pattern`
  /// (e.g. "Comando_*.sql") by the system's own rules.
  virtual std::vector<std::string> ListFiles(const std::string& folder,
                                             const std::string& pattern) = 0;
  /// The whole content of a file; raises the file layer's failure when it cannot be opened.
  virtual std::string ReadWholeFile(const std::string& path) = 0;
  /// Creates the file anew with `bytes`; raises the file layer's failure when it cannot.
  virtual void WriteWholeFile(const std::string& path, const std::string& bytes) = 0;
  virtual std::unique_ptr<InputFile> OpenForRead(const std::string& path) = 0;
  virtual std::unique_ptr<OutputFile> CreateForWrite(const std::string& path) = 0;
  /// The size of a file as its folder entry gives it (the file is not opened, so a database
  /// that a server holds open can be measured); false when it cannot be read.
  virtual bool FileSize(const std::string& path, std::uint64_t* size) = 0;

  // --- Volumes ---------------------------------------------------------------------------
  /// The volume that holds `path` (which need not exist): its root as the system names it
  /// ("C:\", "\\server\share\") and the bytes free for this user; false when the system
  /// cannot tell.
  virtual bool VolumeSpace(const std::string& path, std::string* root, std::uint64_t* free_bytes) = 0;

  // --- Child processes -------------------------------------------------------------------
  enum class StartResult { Started, PipeFailed, StartFailed };
  /// Creates an inheritable anonymous pipe and starts `command_line` (no application name,
  /// inherited handles, the program's standard input, the pipe's write end as standard output
  /// and error, show-window `show_mode`, working folder `work_dir`). On Started, `child` holds
  /// the process; on StartFailed the write end is closed and the read end is in `child` too,
  /// so that the caller closes it; on PipeFailed `child` stays empty.
  virtual StartResult StartChild(const std::string& command_line, std::uint16_t show_mode,
                                 const std::string& work_dir,
                                 std::unique_ptr<ChildProcess>* child) = 0;
  /// Converts a zero-terminated chunk of child output from the OEM to the ANSI code page and
  /// decodes it: the text up to the first zero byte, as UTF-8.
  virtual std::string DecodeChildOutput(char* chunk) = 0;

  // --- Interruption ----------------------------------------------------------------------
  /// From now on Ctrl+C, Ctrl+Break, the closing of the console window, log-off and shut-down
  /// end the child processes the program started, then call `routine` on a thread of their
  /// own (the first such event only); the process ends at once with the status it returns. An
  /// empty routine leaves those events to the system again.
  virtual void OnInterrupt(std::function<int()> routine) = 0;
  /// The lock under which the run and that routine change what they share. The thread that
  /// holds it may take it again. Once an interruption has begun, no other thread gets it any
  /// more: such a thread waits there until the process ends.
  virtual void LockRun() = 0;
  virtual void UnlockRun() = 0;
};

}  // namespace updater
