#pragma once

// What Firebird 3's isql printed for the recompile's fixtures (tests/rehearsal/fixtures, whose
// make_recompile_fixtures.sh says how each was made), kept byte for byte.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace updater::testing {

inline std::string RecompileFixture(const std::string& name) {
  std::ifstream file(std::string(REHEARSAL_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << name;
  return bytes.str();
}

// Where the fixtures' recompile created its empty database.
inline constexpr const char kFixtureRecompileDatabase[] = "/tmp/ensaio/ENSAIO_RECOMPILA.FDB";

}  // namespace updater::testing
