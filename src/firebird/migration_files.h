#pragma once

// The files that a migration leaves beside the database, named from the run state: the original
// kept under "BKP_ORIGINAL_" and the Firebird 3 database under "V3_". The steps that make them
// and the check that refuses to run over an earlier run's files use the same names.

#include <string>

#include "run_state.h"

namespace updater {

inline constexpr const char kSavedPrefix[] = "BKP_ORIGINAL_";
inline constexpr const char kFirebird3Prefix[] = "V3_";

/// Where the original database is kept: `{DatabaseDir}\BKP_ORIGINAL_` followed by the file name
/// of the database.
std::string SavedOriginalPath(const RunState& state);

/// The Firebird 3 database beside the database: its folder part, "\V3_" and its file name.
std::string Firebird3DatabasePath(const std::string& database_name);

}  // namespace updater
