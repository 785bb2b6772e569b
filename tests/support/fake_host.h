#pragma once

// An in-memory host for unit tests: a site laid out in memory, a console fed from a list of
// typed lines, scripted child processes, and a journal of everything the system asked for.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "started_tool.h"

namespace updater::testing {

/// What a scripted child process does.
struct FakeChild {
  bool start_fails = false;
  std::uint32_t start_error = 2;        // system code of a failed start
  std::vector<std::string> chunks;      // each one write (bytes as the child wrote them)
  std::function<void()> effect;         // runs when the child starts (creates files, etc.)
  std::uint32_t exit_code = 0;          // what the wait gives once the output has ended
};

class FakeHost : public Host {
 public:
  FakeHost();

  // --- Arrange ---------------------------------------------------------------------------
  std::vector<std::string> input;                 // lines the technician types, in order
  std::vector<std::string> args;                  // command-line arguments
  std::string program_path = "C:\\Kit\\Updater.exe";
  std::string cwd = "C:\\Kit";                    // current folder
  LocalTime now{2021, 3, 9, 14, 5, 7};
  std::string date_separator = "/";
  std::string time_separator = ":";
  std::map<std::string, std::string> env;
  std::optional<FileVersion> file_version = FileVersion{{1, 2, 3, 4}};
  std::uint32_t version_error = 1813;             // system code when the version cannot be read
  std::map<std::uint32_t, std::string> system_messages;
  /// Registry keys (matched without regard to case) and their values.
  std::map<std::string, std::map<std::string, RegistryValue>> registry;
  /// Decides what a child started does, unless a model of its tool answers it (see
  /// AnswerModelledTool); by default it writes nothing.
  std::function<FakeChild(const StartedTool& tool)> on_run;
  /// Free bytes of each volume, by its root as Windows names it ("C:\\"); a volume not listed
  /// has a terabyte free, and one listed with nullopt cannot be asked.
  std::map<std::string, std::optional<std::uint64_t>> free_space;
  /// The file system of the volume that holds a path, by a folder the path is in or is ("D:\\",
  /// "C:\\Montado"; letter case ignored, the longest one that holds the path decides); "NTFS"
  /// for a path under none. One listed with nullopt cannot be asked: ERROR_NOT_READY (21), as a
  /// card reader without a card answers.
  std::map<std::string, std::optional<std::string>> volume_formats;
  /// When set, the console write with this index (0-based) and all after it fail.
  std::optional<int> fail_console_write_at;
  /// Called before each console read with its index (0-based), e.g. to interrupt the run there.
  std::function<void(std::size_t read)> before_read;
  /// The console window's title; nullopt: the program has no console (output redirected).
  std::optional<std::string> window_title;
  /// The steady clock; each read of child output that delivers bytes moves it on by
  /// `ms_per_chunk`.
  std::uint64_t clock_ms = 0;
  std::uint64_t ms_per_chunk = 0;

  void AddFile(const std::string& path, const std::string& bytes = "", bool hidden = false,
               bool system = false);
  void AddDir(const std::string& path, bool hidden = false, bool system = false);
  /// Marks a path so that creating or writing it fails (the file layer's failure).
  void DenyWrite(const std::string& path);
  /// Marks a file (or a folder) that cannot be deleted (access denied), as an antivirus may keep
  /// it.
  void DenyDelete(const std::string& path) { undeletable_[Key(path)] = true; }
  /// A file that another process holds open (or, with false, no longer): moving, replacing or
  /// deleting it fails with a sharing violation, and so does removing a folder that holds it.
  /// A folder held open (another process's current folder) cannot be removed either.
  void HoldOpen(const std::string& path, bool held = true) {
    if (held) held_open_[Key(path)] = true;
    else held_open_.erase(Key(path));
  }
  /// Called with the path and the bytes before WriteWholeFile stores them; may throw to make
  /// that write fail.
  std::function<void(const std::string& path, const std::string& bytes)> before_write;
  /// How a file opened with CreateForWrite fails later, as on a disk that fills: its first
  /// Write, or its Close (the last buffer), raises the file layer's failure; what was written
  /// before stays in the file.
  enum class StreamFault { WriteFails, CloseFails };
  void FailStream(const std::string& path, StreamFault fault);

  // --- Assert ----------------------------------------------------------------------------
  std::vector<std::string> console;   // every line written, in order
  /// Everything asked of the host in order: "console: ...", "sleep: 1000",
  /// "run(0): {cmd} @ {work dir}" (with "; env: NAME=value, -NAME" after it when its
  /// environment is changed: the names set, then the names removed), "move: a -> b",
  /// "copy: a -> b", "delete: p", "mkdir: p", "remove tree: p", "write: p", "read: p".
  std::vector<std::string> journal;
  std::vector<StartedTool> started;   // every child the program asked to start, in order
  int open_handles = 0;               // child handles not closed yet

  bool Exists(const std::string& path) const;
  bool IsDir(const std::string& path) const;
  /// Content of a file; throws std::out_of_range when it does not exist.
  const std::string& Content(const std::string& path) const;
  /// Display paths of every file and folder, sorted.
  std::vector<std::string> Entries() const;
  /// The journal without the console lines.
  std::vector<std::string> Actions() const;
  /// How deep the run lock is held now.
  int run_lock_depth = 0;
  /// Every title shown, in order.
  std::vector<std::string> titles;

  /// The process ending as the Windows host ends it after an interruption.
  struct ProcessEnded {
    int status;
  };
  /// What Ctrl+C (Break) or the closing of the window (Close) does: calls the routine given to
  /// OnInterrupt (on this thread). When it lets the program go on, journals "interruption:
  /// goes on" and returns; otherwise journals "process ended: {status}" and throws
  /// ProcessEnded, since the real process would not go on. Without a routine it journals
  /// "process ended by the system".
  void Interrupt(Interruption kind = Interruption::Close);
  /// Child processes that the interruption ended: the next read of a running child finds the
  /// pipe at its end, and the child's exit status is 1.
  int children_ended = 0;

  // --- Host ------------------------------------------------------------------------------
  void WriteLine(const std::string& text) override;
  std::string ReadLine() override;
  /// The ANSI code page of a Portuguese Windows, 1252; a character it cannot hold becomes '?'.
  std::string Utf8ToAnsi(const std::string& utf8) override;
  std::string AnsiToUtf8(const std::string& bytes) override;
  LocalTime Now() override { return now; }
  std::string DateSeparator() override { return date_separator; }
  std::string TimeSeparator() override { return time_separator; }
  void Sleep(unsigned milliseconds) override;
  std::uint64_t Milliseconds() override { return clock_ms; }
  std::optional<std::string> WindowTitle() override { return window_title; }
  void ShowWindowTitle(const std::string& title) override;
  std::vector<std::string> Arguments() override { return args; }
  std::optional<std::string> ProgramPath() override { return program_path; }
  std::optional<std::string> EnvironmentVariable(const std::string& name) override;
  SystemResult<FileVersion> ReadFileVersion(const std::string& path) override;
  std::optional<std::string> SystemMessage(std::uint32_t code) override;
  std::optional<RegistryValue> ReadRegistryText(const std::string& key,
                                                const std::string& value) override;
  std::optional<std::string> CurrentFolder() override { return cwd; }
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
  std::unique_ptr<InputFile> OpenForRead(const std::string& path) override;
  std::unique_ptr<OutputFile> CreateForWrite(const std::string& path) override;
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::optional<Volume> VolumeSpace(const std::string& path) override;
  /// Each file has a number of its own from its creation on, kept when it is moved; on a
  /// volume listed in `fat_volumes` ("D:\\") files have none, and a file's identity is its size
  /// and creation (its number stands for the creation time there).
  SystemResult<FileIdentity> IdentifyFile(const std::string& path) override;
  std::vector<std::string> fat_volumes;
  std::vector<std::string> FilesMatching(const std::string& folder,
                                         const std::string& pattern) override;
  std::vector<std::string> FoldersMatching(const std::string& folder,
                                           const std::string& pattern) override;
  /// Deletes the folder's files and folders in the order of their names, each folder after what
  /// it holds, and stops at the first that cannot go (HoldOpen: 32, DenyDelete: 5); a path that
  /// is missing fails with 2 (3 when its folder is missing too), a file with ERROR_DIRECTORY
  /// (267).
  SystemStatus RemoveFolderTree(const std::string& path) override;
  std::optional<std::uint64_t> FolderSize(const std::string& path) override;
  SystemResult<std::string> VolumeFormat(const std::string& path) override;
  ChildStart StartChild(const CommandLine& arguments, std::uint16_t show_mode,
                        const std::string& work_dir, ChildOutputCode code,
                        const EnvironmentChanges& environment) override;
  /// The process's token is elevated (the program was started as administrator).
  bool runs_elevated = true;
  bool RunsElevated() override { return runs_elevated; }
  /// Another copy of the program holds the machine-wide lock.
  bool machine_lock_held_elsewhere = false;
  SystemStatus TakeMachineLock() override {
    journal.push_back("take machine lock");
    // ERROR_ALREADY_EXISTS, as the Windows host fails when another copy holds the lock.
    return machine_lock_held_elsewhere ? SystemStatus::Failed(183) : SystemStatus{};
  }
  void OnInterrupt(std::function<int(Interruption)> routine) override {
    interrupt_routine_ = routine;
  }
  void EndChildren() override;
  void LockRun() override { ++run_lock_depth; }
  /// The ticker's call, while one lives: a test makes a second pass with Tick().
  std::unique_ptr<Ticker> StartTicker(std::function<void()> each_second) override;
  std::function<void()> ticker;
  void Tick(unsigned seconds = 1) {
    for (unsigned i = 0; i < seconds; ++i) {
      clock_ms += 1000;
      if (ticker) ticker();
    }
  }
  void UnlockRun() override { --run_lock_depth; }

  /// The key under which a path is stored: resolved against cwd, upper-cased, separators single.
  std::string Key(const std::string& path) const;
  bool pipe_fails = false;            // StartChild reports that the pipe could not be made

 protected:
  /// What a child does when a model of its tool answers it, asked before on_run; nullopt for a
  /// tool without a model. This host models none: a test support that models the tools of a
  /// site derives from it.
  virtual std::optional<FakeChild> AnswerModelledTool(const StartedTool&) { return std::nullopt; }

 private:
  struct Entry {
    std::string display;  // the path as first created
    bool dir = false;
    bool hidden = false;
    bool system = false;
    std::string bytes;
    std::uint64_t number = 0;  // the file's number on its volume: kept by a move, new for a copy
  };
  std::string Resolve(const std::string& path) const;
  std::string Parent(const std::string& key) const;
  /// The keys of the entries right inside the folder `key`, sorted.
  std::vector<std::string> ChildrenOf(const std::string& key) const;
  /// Deletes the entry `key` and, for a folder, what it holds first (RemoveFolderTree).
  SystemStatus RemoveEntry(const std::string& key);
  Entry* Find(const std::string& path);
  const Entry* Find(const std::string& path) const;
  void StoreFile(const std::string& path, const std::string& bytes);

  Entry& Put(const std::string& key, Entry entry);

  std::map<std::string, Entry> entries_;
  std::uint64_t last_number_ = 0;
  std::map<std::string, bool> denied_;
  std::map<std::string, bool> held_open_;
  std::map<std::string, bool> undeletable_;
  std::map<std::string, StreamFault> stream_faults_;
  std::function<int(Interruption)> interrupt_routine_;
  size_t input_pos_ = 0;
  size_t reads_ = 0;
  int console_writes_ = 0;
  friend class FakeOutputFile;
};

}  // namespace updater::testing
