#pragma once

// What the Firebird 3 package must look like for the run to use it: the kit's tools at the top
// (the run calls them directly in Firebird_3_0, with no sub-folder), and no two entries that
// Windows, which ignores letter case, would fold into one file.

#include <string>
#include <vector>

namespace updater {

/// Raises the base failure naming the first fault among the entry names (as stored, "/"
/// separators), with the message followed by " Nada foi alterado.".
void CheckPackageLayout(const std::vector<std::string>& names);

}  // namespace updater
