// The external command runner: starts one child process in AppDir, shows and records what it
// writes to its standard output and standard error while it runs, waits for it, and closes the
// record with a trailer that holds the system's text for the last error. The pipe, the process,
// the reads in chunks and their decoding come from the host; the loop and the framing are here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "failure.h"
#include "firebird/command_runner.h"
#include "host/host.h"
#include "text/trim.h"

namespace updater {
namespace {

constexpr const char kTrailerStart[] = "--";
constexpr const char kSystemMessagePrefix[] = "SystemMessage: ";
constexpr const char kTrailerEnd[] = "-------------------------------------------------";  // 49

}  // namespace

/// Reads the child's output until it ends: each chunk becomes one raw entry of `out` and one
/// console line. Gives the system's code of the read that ended it.
std::uint32_t ToolRunner::Drain(ChildProcess& child, RunLog& out,
                                const ChildOutputObserver& observer, ChildEcho echo) {
  // Output for the caller alone is read in larger pieces: no chunk of it is shown or logged.
  const std::size_t most = echo == ChildEcho::CallerOnly ? ChildProcess::kMostBytesPerBulkRead
                                                         : ChildProcess::kMostBytesPerRead;
  while (const std::optional<std::string> text = child.ReadUpTo(most)) {
    if (echo != ChildEcho::CallerOnly) out.AddRaw(*text);
    if (echo == ChildEcho::Console) host_.WriteLine(*text);
    if (observer) observer(*text);
    if (on_output_) on_output_();
  }
  return child.EndCode();
}

ChildOutcome ToolRunner::Capture(const CommandLine& command, std::uint16_t show_mode, RunLog& out,
                                 bool with_cmd, const ChildOutputObserver& observer,
                                 ChildEcho echo, ChildOutputCode code) {
  ChildOutcome outcome;
  if (echo == ChildEcho::Console && off_the_console_) echo = ChildEcho::LogOnly;
  out.AddRaw(echo == ChildEcho::CallerOnly ? Flatten(command) : "");

  CommandLine line;
  if (with_cmd) line = {CommandArgument::Word("cmd"), CommandArgument::Word("/c")};
  line.insert(line.end(), command.begin(), command.end());
  ChildStart start = host_.StartChild(line, show_mode, work_dir_, code, environment_);
  if (!start && start.error().step == ChildStartFailure::Step::Pipe) return outcome;

  // The code the trailer gives: the read's that ended the output, or the reason the start failed.
  std::uint32_t last_error = 0;
  if (start) {
    // The child is released on every way out; when the list or the console fails, it is left
    // running.
    std::unique_ptr<ChildProcess> child = std::move(*start);
    const std::uint64_t started_ms = host_.Milliseconds();
    if (echo == ChildEcho::Console) host_.WriteLine("");
    last_error = Drain(*child, out, observer, echo);
    outcome.started = true;
    outcome.exit_code = child->Wait();
    const std::uint64_t took = host_.Milliseconds() - started_ms;
    if (!shortest_run_ms_ || took < *shortest_run_ms_) shortest_run_ms_ = took;
  } else {
    last_error = start.error().code;
  }

  out.AddRaw(kTrailerStart);
  out.AddRaw(kSystemMessagePrefix +
             WithoutFullStop(host_.SystemMessage(last_error).value_or(std::string())));
  out.AddRaw(kTrailerEnd);
  // A tool ended by Ctrl+C has no outcome to judge: the run stops here. While the site is
  // being given back, nothing stops what runs.
  if (phase_.StopsForInterruption()) throw RunInterrupted();
  return outcome;
}

ToolRun ToolRunner::Run(const CommandLine& command, std::uint16_t show_mode, ChildEcho echo) {
  ToolRun run;
  run.outcome = Capture(
      command, show_mode, log_, false, [&run](std::string_view chunk) { run.output.append(chunk); },
      echo);
  return run;
}

ChildOutcome TFuncoes::CaptureConsoleOutput(ToolRunner& tools, const CommandLine& ACommand,
                                            std::uint16_t AShowMode, RunLog& OutPut,
                                            bool AWithCmd, const ChildOutputObserver& AObserver,
                                            ChildEcho AEcho, ChildOutputCode ACode) {
  return tools.Capture(ACommand, AShowMode, OutPut, AWithCmd, AObserver, AEcho, ACode);
}

}  // namespace updater
