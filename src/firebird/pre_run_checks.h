#pragma once

// The checks between the inputs and the first step of the run: files of an earlier run beside
// the database, the whole Firebird 3 package, and the free space the run will need. Each one
// that fails ends the run before anything on the machine has changed, with a message that
// says so.

#include "funcoes.h"

namespace updater {

void CheckBeforeRun(Context& ctx);

}  // namespace updater
