// The external command runner: starts one child process in AppDir, shows and records what it
// writes to its standard output and standard error while it runs, waits for it, and closes the
// record with a trailer that holds the system's text for the last error. The pipe, the process,
// the reads and the code-page conversion come from the host; the loop and the framing are here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

// One read asks for one byte less than the buffer holds, so that a zero byte fits behind it.
constexpr std::size_t kReadBufferSize = 256;
constexpr std::size_t kMostBytesPerRead = kReadBufferSize - 1;

/// The system text without its trailing blanks, control characters and full stops.
std::string TrimmedSystemText(std::string text) {
  for (text = TrimEnd(text); !text.empty() && text.back() == '.'; text = TrimEnd(text)) {
    text.pop_back();
  }
  return text;
}

/// Reads the child's output until the pipe ends: each read that delivers bytes becomes one raw
/// entry of `out` and one console line. Gives the system's code of the read that ended it.
std::uint32_t DrainChildOutput(Context& ctx, ChildProcess& child, RunLog& out,
                               const ChildOutputObserver& observer, ChildEcho echo) {
  Host& host = ctx.host;
  char buffer[kReadBufferSize];
  for (;;) {
    SystemStatus read;
    std::size_t got = child.Read(buffer, kMostBytesPerRead, &read);
    if (got > kMostBytesPerRead) got = kMostBytesPerRead;
    if (got > 0) {
      buffer[got] = '\0';
      std::string text = host.DecodeChildOutput(buffer);
      out.AddRaw(text);
      if (echo == ChildEcho::Console) host.WriteLine(text);
      if (observer) observer(text);
      if (ctx.on_child_output) ctx.on_child_output();
    }
    if (!read || got == 0) return read.code;
  }
}

}  // namespace

ChildOutcome TFuncoes::CaptureConsoleOutput(Context& ctx, const std::string& ACommand,
                                            std::uint16_t AShowMode, RunLog& OutPut,
                                            bool AWithCmd, const ChildOutputObserver& AObserver,
                                            ChildEcho AEcho) {
  Host& host = ctx.host;
  ChildOutcome outcome;
  OutPut.AddRaw("");

  const std::string command_line = AWithCmd ? kCommandInterpreter + ACommand : ACommand;
  std::unique_ptr<ChildProcess> child;
  SystemStatus started;
  const Host::StartResult start =
      host.StartChild(command_line, AShowMode, ctx.state.AppDir, &child, &started);
  if (start == Host::StartResult::PipeFailed) return outcome;

  // The code the trailer gives: the read's that ended the loop, or the reason the start failed.
  std::uint32_t last_error = started.code;
  if (start == Host::StartResult::Started) {
    try {
      if (AEcho == ChildEcho::Console) host.WriteLine("");
      last_error = DrainChildOutput(ctx, *child, OutPut, AObserver, AEcho);
    } catch (...) {
      // The list or the console failed: release everything, leave the child running.
      child->CloseProcess();
      child->CloseReadEnd();
      throw;
    }
    outcome.started = true;
    outcome.exit_code = child->Wait();
    child->CloseProcess();
  }
  if (child) child->CloseReadEnd();

  OutPut.AddRaw(kTrailerStart);
  OutPut.AddRaw(kSystemMessagePrefix + TrimmedSystemText(host.SystemMessage(last_error)));
  OutPut.AddRaw(kTrailerEnd);
  // A tool ended by Ctrl+C has no outcome to judge: the run stops here. While the site is
  // being given back, nothing stops what runs.
  if (ctx.interrupted && !ctx.recovering) throw RunInterrupted();
  return outcome;
}

}  // namespace updater
