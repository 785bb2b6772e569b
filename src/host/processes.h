#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/system_status.h"

namespace updater {

/// A started child process together with the read end of the pipe that is its standard output
/// and standard error. The host has already closed its own copy of the write end.
class ChildProcess {
 public:
  virtual ~ChildProcess() = default;
  /// Reads at most `size` bytes into `buffer` and returns how many arrived; `status` tells how
  /// the read itself ended (it fails at the end of the pipe once every writer is gone).
  virtual std::size_t Read(char* buffer, std::size_t size, SystemStatus* status) = 0;
  /// Waits without a time limit until the process has ended and gives its exit code.
  virtual std::uint32_t Wait() = 0;
  /// Closes the process and thread handles. Idempotent.
  virtual void CloseProcess() = 0;
  /// Closes the read end of the pipe. Idempotent.
  virtual void CloseReadEnd() = 0;
};

/// Child processes, and the interruption of the run by the technician or the system.
class Processes {
 public:
  virtual ~Processes() = default;

  enum class StartResult { Started, PipeFailed, StartFailed };
  /// Creates an inheritable anonymous pipe and starts `command_line` (no application name,
  /// inherited handles, the program's standard input, the pipe's write end as standard output
  /// and error, show-window `show_mode`, working folder `work_dir`). On Started, `child` holds
  /// the process; on StartFailed the write end is closed and the read end is in `child` too,
  /// so that the caller closes it, and `status` holds the reason; on PipeFailed `child` stays
  /// empty.
  virtual StartResult StartChild(const std::string& command_line, std::uint16_t show_mode,
                                 const std::string& work_dir,
                                 std::unique_ptr<ChildProcess>* child, SystemStatus* status) = 0;
  /// Converts a zero-terminated chunk of child output from the OEM to the ANSI code page and
  /// decodes it: the text up to the first zero byte, as UTF-8.
  virtual std::string DecodeChildOutput(char* chunk) = 0;

  /// Takes the machine-wide lock that lets one copy of the program at a time work on the
  /// machine's services and databases; false when another copy holds it. Held until the process
  /// ends.
  virtual bool TakeMachineLock() = 0;

  /// What interrupts the program: Ctrl+C or Ctrl+Break typed by the technician, or the end of
  /// its console (the window closed, log-off, shut-down), after which the system ends the
  /// process within seconds.
  enum class Interruption { Break, Close };
  /// What `routine` gives back to let the program go on after an interruption.
  static constexpr int kGoOn = -1;
  /// From now on the interruptions call `routine` on a thread of their own, one at a time,
  /// under the run lock. When it gives kGoOn the program goes on; otherwise the process ends at
  /// once with the status it gives. An empty routine leaves those events to the system again.
  virtual void OnInterrupt(std::function<int(Interruption)> routine) = 0;
  /// Ends every child process the program started and that still runs.
  virtual void EndChildren() = 0;
  /// The lock under which the run and that routine change what they share. The thread that
  /// holds it may take it again. Once an interruption has begun, no other thread gets it any
  /// more: such a thread waits there until the process ends.
  virtual void LockRun() = 0;
  virtual void UnlockRun() = 0;
};

}  // namespace updater
