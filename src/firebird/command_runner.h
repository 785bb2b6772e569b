#pragma once

// The external command runner: starts one child process in the program folder, shows and records
// what it writes while it runs, waits for it, and closes the record with a trailer that holds
// the system's text for the last error.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "run_context.h"

namespace updater {

/// How a child process ended, for the callers that look at it.
struct ChildOutcome {
  bool started = false;         // false when the pipe or the process could not be created
  std::uint32_t exit_code = 0;  // the child's exit status, when it started
};
/// Receives each chunk of a child's output, as it is recorded.
using ChildOutputObserver = std::function<void(std::string_view chunk)>;
/// Where a child's output goes besides the log: to the console as it arrives (the steps), or
/// nowhere (the program's own looks at the site, which the technician does not need to see).
/// CallerOnly keeps it out of the log as well, for output that holds the customer's data: the
/// log gets the command line and the trailer, and the observer alone sees the output.
enum class ChildEcho { Console, LogOnly, CallerOnly };

namespace TFuncoes {

/// Runs `ACommand` in AppDir with its output shown and appended raw to `OutPut`, then the
/// trailer. `AObserver`, when given, sees every chunk right after it is recorded. With
/// ChildEcho::LogOnly nothing reaches the console: the same entries, trailer and outcome.
/// `ACode` says how the child's output is read (host/child_process.h). A tool
/// ended by Ctrl+C raises RunInterrupted once its record is closed, unless the site is being
/// given back.
ChildOutcome CaptureConsoleOutput(Context& ctx, const std::string& ACommand,
                                  std::uint16_t AShowMode, RunLog& OutPut, bool AWithCmd,
                                  const ChildOutputObserver& AObserver = {},
                                  ChildEcho AEcho = ChildEcho::Console,
                                  ChildOutputCode ACode = ChildOutputCode::Oem);

}  // namespace TFuncoes
}  // namespace updater
