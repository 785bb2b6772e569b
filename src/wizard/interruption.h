#pragma once

// What becomes of a run that the technician interrupts (Ctrl+C, Ctrl+Break, the console window
// closed, log-off, shut-down), and of what an earlier run that was killed left behind.

#include "run_context.h"
#include "host/processes.h"

namespace updater {

/// Runs on the thread of the console control handler. Ctrl+C or Ctrl+Break once the steps have
/// begun ends the running tool and marks the run interrupted; the run stops by itself, through
/// its failure path (a second one, or one while the site is given back, does nothing). Any other
/// interruption ends the process: the tools end, the files that hold a password are deleted,
/// and, once the first step has begun, the run log is written as it stands with the entries
/// "Execução interrompida." and, when the journal is on disk, that the next start gives the site
/// back; the exit status is 1. When the run had already written its log and waits for the last
/// ENTER, it changes nothing and gives the run's own status.
int AnswerInterruption(Context& ctx, Processes::Interruption kind);

/// Hands the interruptions over to AnswerInterruption for as long as it lives.
class InterruptionWatch {
 public:
  explicit InterruptionWatch(Context& ctx);
  ~InterruptionWatch();
  InterruptionWatch(const InterruptionWatch&) = delete;
  InterruptionWatch& operator=(const InterruptionWatch&) = delete;

 private:
  Host& host_;
};

/// Deletes the files that hold passwords and that a run killed before it could delete them left
/// in the program folder, by the names the program writes (__temp.dat, __temp1.dat,
/// __conferencia.dat, Comando_metadata_original.sql, Comando_metadata_modificado.sql); when
/// there were any, one log entry says how many.
void RemoveLeftSecretFiles(Host& host, const std::string& app_dir, RunLog& log);

}  // namespace updater
