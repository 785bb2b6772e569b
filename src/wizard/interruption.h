#pragma once

// What becomes of a run that the technician interrupts (Ctrl+C, Ctrl+Break, the console window
// closed, log-off, shut-down), and of what an earlier run that was killed left behind.

#include "funcoes.h"

namespace updater {

/// Runs on the thread of the console control handler. Takes the run lock for good, deletes the
/// files that hold a password, and, once the first step has begun, writes the run log as it
/// stands with a last entry "Execução interrompida."; gives the exit status 1. When the run had already written its log
/// and waits for the last ENTER, it changes nothing and gives the run's own status.
int EndInterruptedRun(Context& ctx);

/// Hands the interruptions over to EndInterruptedRun for as long as it lives.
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
void RemoveLeftSecretFiles(Context& ctx);

}  // namespace updater
