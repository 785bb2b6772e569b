#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/child_process.h"
#include "host/command_line.h"
#include "host/environment_changes.h"

namespace updater {

/// A call made once a second on a thread of its own, for as long as this lives. Its destruction
/// waits for a call under way, so it must not happen under the run lock when the call takes it.
class Ticker {
 public:
  virtual ~Ticker() = default;
};

/// Child processes, and the interruption of the run by the technician or the system.
class Processes {
 public:
  virtual ~Processes() = default;

  /// Creates an inheritable anonymous pipe and starts `command_line`, flattened here and nowhere
  /// earlier (no application name,
  /// inherited handles, no console and the null device as standard input, the pipe's write end
  /// as standard output and error, show-window `show_mode`, working folder `work_dir`). The host keeps no copy of
  /// the write end, so the output ends when the child and its heirs are gone. When the process
  /// cannot be created, the pipe is closed again. `code` says how its output is read. The child
  /// inherits the program's environment with `environment` made to it (none: the environment
  /// as it is).
  virtual ChildStart StartChild(const CommandLine& command_line, std::uint16_t show_mode,
                                const std::string& work_dir, ChildOutputCode code,
                                const EnvironmentChanges& environment) = 0;

  /// Takes the machine-wide lock that lets one copy of the program at a time work on the
  /// machine's services and databases. Held until the process ends. Fails when another copy
  /// holds it: with ERROR_ALREADY_EXISTS (183), or with the system's code when that copy
  /// belongs to another user and the lock cannot even be opened.
  virtual SystemStatus TakeMachineLock() = 0;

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

  /// Calls `each_second` once a second, on a thread of its own, until the ticker is destroyed.
  virtual std::unique_ptr<Ticker> StartTicker(std::function<void()> each_second) = 0;
};

}  // namespace updater
