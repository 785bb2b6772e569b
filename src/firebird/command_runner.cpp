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

constexpr const char kCommandInterpreter[] = "cmd /c ";
constexpr const char kTrailerStart[] = "--";
constexpr const char kSystemMessagePrefix[] = "SystemMessage: ";
constexpr const char kTrailerEnd[] = "-------------------------------------------------";  // 49

/// Reads the child's output until it ends: each chunk becomes one raw entry of `out` and one
/// console line. Gives the system's code of the read that ended it.
std::uint32_t DrainChildOutput(Context& ctx, ChildProcess& child, RunLog& out,
                               const ChildOutputObserver& observer, ChildEcho echo) {
  Host& host = ctx.host;
  while (const std::optional<std::string> text = child.ReadChunk()) {
    if (echo != ChildEcho::CallerOnly) out.AddRaw(*text);
    if (echo == ChildEcho::Console) host.WriteLine(*text);
    if (observer) observer(*text);
    if (ctx.on_child_output) ctx.on_child_output();
  }
  return child.EndCode();
}

/// Shows and records what the started child writes, then waits for its end. Gives the code the
/// trailer tells. The child is released on every way out; when the list or the console fails,
/// it is left running.
std::uint32_t FollowChild(Context& ctx, std::unique_ptr<ChildProcess> child, RunLog& out,
                          const ChildOutputObserver& observer, ChildEcho echo,
                          ChildOutcome& outcome) {
  if (echo == ChildEcho::Console) ctx.host.WriteLine("");
  const std::uint32_t last_error = DrainChildOutput(ctx, *child, out, observer, echo);
  outcome.started = true;
  outcome.exit_code = child->Wait();
  return last_error;
}

}  // namespace

ChildOutcome TFuncoes::CaptureConsoleOutput(Context& ctx, const std::string& ACommand,
                                            std::uint16_t AShowMode, RunLog& OutPut,
                                            bool AWithCmd, const ChildOutputObserver& AObserver,
                                            ChildEcho AEcho, ChildOutputCode ACode) {
  Host& host = ctx.host;
  ChildOutcome outcome;
  OutPut.AddRaw(AEcho == ChildEcho::CallerOnly ? ACommand : "");

  const std::string command_line = AWithCmd ? kCommandInterpreter + ACommand : ACommand;
  ChildStart start = host.StartChild(command_line, AShowMode, ctx.state.AppDir, ACode);
  if (!start && start.error().step == ChildStartFailure::Step::Pipe) return outcome;

  // The code the trailer gives: the read's that ended the output, or the reason the start failed.
  const std::uint32_t last_error =
      start ? FollowChild(ctx, std::move(*start), OutPut, AObserver, AEcho, outcome)
            : start.error().code;

  OutPut.AddRaw(kTrailerStart);
  OutPut.AddRaw(kSystemMessagePrefix +
                WithoutFullStop(host.SystemMessage(last_error).value_or(std::string())));
  OutPut.AddRaw(kTrailerEnd);
  // A tool ended by Ctrl+C has no outcome to judge: the run stops here. While the site is
  // being given back, nothing stops what runs.
  if (ctx.phase.StopsForInterruption()) throw RunInterrupted();
  return outcome;
}

}  // namespace updater
