#pragma once

// What the Firebird 3 package must look like for the run to use it: the kit's tools at the top
// (the run calls them directly in Firebird_3_0, with no sub-folder), and no two entries that
// Windows, which ignores letter case, would fold into one file.

#include <string>
#include <vector>

namespace updater {

/// The first fault among the entry names (as stored, "/" separators), as the report names it;
/// "" when the package can be used.
std::string PackageLayoutFault(const std::vector<std::string>& names);

}  // namespace updater
