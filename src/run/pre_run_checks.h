#pragma once

// The checks between the inputs and the first step of the run, in this order: files of an
// earlier run beside the database, the whole Firebird 3 package, the free space the run will
// need, the package's layout, the folders the run writes in, and (option 2) the Firebird 3
// that the run restores on. Each one that fails ends the run before anything on the machine
// has changed, with a message that says so.

#include <string>
#include <vector>

#include "package/zip_extract.h"
#include "run_context.h"

namespace updater {

void CheckBeforeRun(Context& ctx);

/// What the checks found when each one runs whatever the others found: the message of every
/// check that would stop the run (without its closing "Nada foi alterado."), and what the
/// package holds when it could be read whole.
struct ChecksFound {
  std::vector<std::string> blockers;
  PackageContents package;
};
ChecksFound FindBlockersBeforeRun(Context& ctx);

}  // namespace updater
