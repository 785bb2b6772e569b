#pragma once

// The external command runner: starts one child process in its work folder (the program folder
// for the run's own tools), shows and records what it writes while it runs, waits for it, and
// closes the record with a trailer that holds the system's text for the last error.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/child_process.h"
#include "host/command_line.h"
#include "host/environment_changes.h"
#include "host/run_log.h"
#include "run_phase.h"

namespace updater {

class Host;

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

/// One run of a tool: how it ended and everything it wrote.
struct ToolRun {
  ChildOutcome outcome;
  std::string output;
};

/// Starts the run's tools. Built once a run from what every start needs: the host, the run log,
/// the folder the tools run in (the program folder, named once the program knows it), the run's
/// phase (a tool that Ctrl+C ended stops the run unless the site is being given back) and the
/// call that tells the progress title a tool wrote something. What starts a tool takes this,
/// not the whole run. The tools inherit the program's environment with `environment` made to
/// it (none: as it is). Every reference given must outlive the runner.
class ToolRunner {
 public:
  ToolRunner(Host& host, RunLog& log, const std::string& work_dir, const RunPhase& phase,
             const std::function<void()>& on_output, EnvironmentChanges environment = {})
      : host_(host),
        log_(log),
        work_dir_(work_dir),
        phase_(phase),
        on_output_(on_output),
        environment_(std::move(environment)) {}

  /// A runner with this one's host, log, phase and title hook whose tools run in `work_dir`,
  /// with `environment` made to the program's environment: tools kept apart from the run's
  /// own, in a folder of their own and with variables of their own.
  ToolRunner InFolder(const std::string& work_dir, EnvironmentChanges environment) const {
    return ToolRunner(host_, log_, work_dir, phase_, on_output_, std::move(environment));
  }

  /// Runs `command` in the work folder with its output shown and appended raw to `out`, then
  /// the trailer. `observer`, when given, sees every chunk right after it is recorded. With
  /// ChildEcho::LogOnly nothing reaches the console: the same entries, trailer and outcome.
  /// `code` says how the child's output is read (host/child_process.h). A tool ended by Ctrl+C
  /// raises RunInterrupted once its record is closed, unless the site is being given back.
  ChildOutcome Capture(const CommandLine& command, std::uint16_t show_mode, RunLog& out,
                       bool with_cmd, const ChildOutputObserver& observer = {},
                       ChildEcho echo = ChildEcho::Console,
                       ChildOutputCode code = ChildOutputCode::Oem);
  /// Runs `command` with its output into the run log (and to the console unless `echo` says
  /// otherwise), and keeps its outcome and output.
  ToolRun Run(const CommandLine& command, std::uint16_t show_mode,
              ChildEcho echo = ChildEcho::Console);

  Host& host() { return host_; }
  RunLog& log() { return log_; }
  /// While set, what would reach the console reaches the log only (the rehearsal's tools,
  /// whose output is for its log).
  void KeepOffTheConsole(bool off) { off_the_console_ = off; }
  /// The shortest time a tool this runner started took from its start to its end, since the
  /// runner was made or the last call of ForgetRunTimes: at most what starting a tool costs on
  /// this machine. Nothing before a tool has run.
  std::optional<std::uint64_t> shortest_run_ms() const { return shortest_run_ms_; }
  void ForgetRunTimes() { shortest_run_ms_.reset(); }
  const std::string& work_dir() const { return work_dir_; }
  const EnvironmentChanges& environment() const { return environment_; }

 private:
  std::uint32_t Drain(ChildProcess& child, RunLog& out, const ChildOutputObserver& observer,
                      ChildEcho echo);

  Host& host_;
  RunLog& log_;
  const std::string& work_dir_;
  const RunPhase& phase_;
  const std::function<void()>& on_output_;
  EnvironmentChanges environment_;
  bool off_the_console_ = false;
  std::optional<std::uint64_t> shortest_run_ms_;
};

namespace TFuncoes {

/// The run's ToolRunner::Capture, under the name the system's operations bear.
ChildOutcome CaptureConsoleOutput(ToolRunner& tools, const CommandLine& ACommand,
                                  std::uint16_t AShowMode, RunLog& OutPut, bool AWithCmd,
                                  const ChildOutputObserver& AObserver = {},
                                  ChildEcho AEcho = ChildEcho::Console,
                                  ChildOutputCode ACode = ChildOutputCode::Oem);

}  // namespace TFuncoes
}  // namespace updater
