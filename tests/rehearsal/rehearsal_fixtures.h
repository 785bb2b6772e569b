#pragma once

// What Firebird 3's gbak and isql wrote for the rehearsal's fixtures (tests/rehearsal/fixtures:
// the known errors made to happen by make_error_fixtures.sh, the recompile's by
// make_recompile_fixtures.sh, the digests' by their test), byte for byte.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace updater::testing {

inline std::string RehearsalFixture(const std::string& name) {
  std::ifstream file(std::string(REHEARSAL_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  EXPECT_TRUE(file.is_open()) << name;
  return bytes.str();
}

}  // namespace updater::testing
