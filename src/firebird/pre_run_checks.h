#pragma once

// The checks between the inputs and the first step of the run, in this order: files of an
// earlier run beside the database, the whole Firebird 3 package, the free space the run will
// need, the package's layout, the folders the run writes in, and (option 2) the Firebird 3
// that the run restores on. Each one that fails ends the run before anything on the machine
// has changed, with a message that says so.

#include "funcoes.h"

namespace updater {

void CheckBeforeRun(Context& ctx);

}  // namespace updater
