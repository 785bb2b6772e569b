#pragma once

#include "funcoes.h"

namespace updater {

/// Writes LogLines to "Updater-ddmmyyyy-hhnnss.log" in the current folder and releases the list.
void WriteRunLog(Context& ctx);

}  // namespace updater
