#pragma once

// The recompile's fixtures (tests/rehearsal/fixtures, whose make_recompile_fixtures.sh says how
// each was made), read as the other fixtures of the rehearsal are.

#include "rehearsal_fixtures.h"

namespace updater::testing {

// Where the fixtures' recompile created its empty database.
inline constexpr const char kFixtureRecompileDatabase[] = "/tmp/ensaio/ENSAIO_RECOMPILA.FDB";

}  // namespace updater::testing
