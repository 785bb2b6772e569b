#include "wizard/interruption.h"

#include <string>
#include <vector>

#include "host/path_parts.h"
#include "host/run_lock.h"
#include "program_files.h"
#include "wizard/run_log.h"

namespace updater {
namespace {

constexpr const char kInterrupted[] = "Execução interrompida.";
constexpr const char kLeftFilesRemoved[] =
    "Arquivos temporários de uma execução interrompida removidos: ";

// A tool that is being ended may still hold its script open for a moment.
constexpr int kDeleteAttempts = 20;
constexpr unsigned kDeleteRetryPause = 100;

void DeleteNow(Host& host, const std::string& path) {
  for (int attempt = 1; !host.RemoveFile(path) && host.FileExists(path); ++attempt) {
    if (attempt == kDeleteAttempts) return;
    host.Sleep(kDeleteRetryPause);
  }
}

}  // namespace

int EndInterruptedRun(Context& ctx) {
  RunLock lock(ctx.host);  // the host ends the process right after: the run never gets it back
  if (ctx.finished_status >= 0) return ctx.finished_status;
  for (const std::string& path : ctx.secret_files) DeleteNow(ctx.host, path);
  ctx.secret_files.clear();
  // Before the first step nothing has changed: the technician who closes the window at a
  // prompt declines the run, and no log is left.
  if (ctx.state.LogLines && ctx.steps_begun) {
    try {
      TFuncoes::AddList(ctx, *ctx.state.LogLines, kInterrupted);
      WriteRunLog(ctx);
    } catch (...) {
      // Best effort: the process ends in any case.
    }
  }
  return 1;
}

InterruptionWatch::InterruptionWatch(Context& ctx) : host_(ctx.host) {
  host_.OnInterrupt([&ctx] { return EndInterruptedRun(ctx); });
}

InterruptionWatch::~InterruptionWatch() { host_.OnInterrupt(nullptr); }

void RemoveLeftSecretFiles(Context& ctx) {
  Host& host = ctx.host;
  const std::string& folder = ctx.state.AppDir;
  int removed = 0;
  for (const char* name : kLeftPasswordFileNames) {
    const std::string path = paths::FileIn(folder, name);
    if (host.FileExists(path) && host.RemoveFile(path)) ++removed;
  }
  if (removed > 0) {
    TFuncoes::AddList(ctx, *ctx.state.LogLines, kLeftFilesRemoved + std::to_string(removed));
  }
}

}  // namespace updater
