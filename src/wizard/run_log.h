#pragma once

#include "funcoes.h"

namespace updater {

/// Writes LogLines to "Updater-ddmmyyyy-hhnnss.log" in the current folder and releases the list.
void WriteRunLog(Context& ctx);
/// The same, to "Updater-recuperacao-ddmmyyyy-hhnnss.log": the log of a start that gave back
/// the site of a run that was killed, under a name no run log of the same second can take.
void WriteRecoveryLog(Context& ctx);

}  // namespace updater
