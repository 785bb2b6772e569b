#pragma once

#include <string>
#include <vector>

#include "run_context.h"

namespace updater {

/// Tests the companion files, asks for the package and database, derives the paths; the first
/// check that fails raises its failure.
void GatherInputs(Context& ctx);

/// What the same checks find when each one runs whatever the others found (the site check):
/// the message of every check that fails, in order, and whether the database is known (the
/// paths are derived only then).
struct InputsFound {
  std::vector<std::string> problems;
  bool database_known = false;
};
InputsFound FindMissingInputs(Context& ctx);

}  // namespace updater
