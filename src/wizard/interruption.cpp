#include "wizard/interruption.h"

#include <string>
#include <vector>

#include "host/path_parts.h"
#include "host/run_lock.h"
#include "failure.h"
#include "program_files.h"
#include "host/run_log.h"

namespace updater {
namespace {

constexpr const char kNextStartGivesBack[] =
    "A próxima execução deste aplicativo devolverá o site ao estado anterior.";
constexpr const char kLeftFilesRemoved[] =
    "Arquivos temporários de uma execução interrompida removidos: ";

}  // namespace

int AnswerInterruption(Context& ctx, Processes::Interruption kind) {
  RunLock lock(ctx.host);  // held by the host's handler for as long as the routine runs
  if (ctx.finished_status >= 0) return ctx.finished_status;
  // Ctrl+C during the steps: the tool ends and the run stops through its failure path, which
  // gives the site back. While it does, Ctrl+C does nothing.
  if (kind == Processes::Interruption::Break && (ctx.steps_begun || ctx.recovering)) {
    if (!ctx.interrupted && !ctx.recovering) {
      ctx.interrupted = true;
      ctx.host.EndChildren();
    }
    return Processes::kGoOn;
  }
  ctx.host.EndChildren();
  ctx.secret_files.DeleteAll();
  // Before the first step nothing has changed: the technician who closes the window at a
  // prompt declines the run, and no log is left. Once the site is changing, the few seconds
  // the system gives go to the log; the journal stays for the next start.
  if (ctx.log.IsOpen() && (ctx.steps_begun || ctx.recovering)) {
    try {
      ctx.log.Add(RunInterrupted::kRunInterruptedText);
      if (ctx.journal) ctx.log.Add(kNextStartGivesBack);
      ctx.log.Write();
    } catch (...) {
      // Best effort: the process ends in any case.
    }
  }
  return 1;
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
