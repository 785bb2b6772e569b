#include "wizard/interruption.h"

#include <string>
#include <vector>

#include "host/path_parts.h"
#include "failure.h"
#include "program_files.h"
#include "host/run_log.h"

namespace updater {
namespace {

constexpr const char kNextStartGivesBack[] =
    "A próxima execução deste aplicativo devolverá o site ao estado anterior.";
constexpr const char kLeftFilesRemoved[] =
    "Arquivos temporários de uma execução interrompida removidos: ";

/// The routine's answer, with the run's state held still.
int Answer(Context& ctx, Processes::Interruption kind) {
  const RunPhase& phase = ctx.phase;
  if (phase.FinishedStatus() >= 0) return phase.FinishedStatus();
  const bool changing = phase.StepsBegun() || phase.Recovering();
  // Ctrl+C during the steps: the tool ends and the run stops through its failure path, which
  // gives the site back. While it does, Ctrl+C does nothing.
  if (kind == Processes::Interruption::Break && changing) {
    if (!phase.Interrupted() && !phase.Recovering()) {
      ctx.phase.MarkInterrupted();
      ctx.host.EndChildren();
    }
    return Processes::kGoOn;
  }
  ctx.host.EndChildren();
  ctx.secret_files.DeleteAll();
  // Before the first step nothing has changed: the technician who closes the window at a
  // prompt declines the run, and no log is left. Once the site is changing, the few seconds
  // the system gives go to the log; the journal stays for the next start.
  if (ctx.log.IsOpen() && changing) {
    try {
      ctx.log.Add(RunInterrupted::kRunInterruptedText);
      if (phase.JournalOnDisk()) ctx.log.Add(kNextStartGivesBack);
      ctx.log.Write();
    } catch (...) {
      // Best effort: the process ends in any case.
    }
  }
  return 1;
}

}  // namespace

int AnswerInterruption(Context& ctx, Processes::Interruption kind) {
  // The run's state stays as it is for as long as the routine runs.
  return ctx.phase.Exclusively([&ctx, kind] { return Answer(ctx, kind); });
}

InterruptionWatch::InterruptionWatch(Context& ctx) : host_(ctx.host) {
  host_.OnInterrupt([&ctx](Processes::Interruption kind) { return AnswerInterruption(ctx, kind); });
}

InterruptionWatch::~InterruptionWatch() { host_.OnInterrupt(nullptr); }

void RemoveLeftSecretFiles(Host& host, const std::string& app_dir, RunLog& log) {
  int removed = 0;
  for (const char* name : kLeftPasswordFileNames) {
    const std::string path = paths::FileIn(app_dir, name);
    if (host.FileExists(path) && host.RemoveFile(path)) ++removed;
  }
  if (removed > 0) log.Add(kLeftFilesRemoved + std::to_string(removed));
}

}  // namespace updater
