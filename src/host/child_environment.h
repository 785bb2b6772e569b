#pragma once

// The environment a child is started with, built from the program's own and the changes asked
// for, in the form and order the system wants for a block of its own.

#include <string>
#include <vector>

#include "host/environment_changes.h"

namespace updater {

/// The variables of `inherited` ("NAME=value" each, as the system lists them) with `changes`
/// made: a removed name is gone, a set name holds its value (one entry, replacing any of the
/// same name in another letter case) and the rest is kept as it is. Sorted by name, without
/// letter case, in the order of their characters' codes, as Windows wants an environment block
/// sorted. Entries whose name begins with "=" (the system's "=C:=C:\Dados", a drive's current
/// folder) are names like the others: they are kept and sort first among the ASCII ones.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& inherited,
                                          const EnvironmentChanges& changes);

}  // namespace updater
