#pragma once

// What Firebird 3's gbak -v wrote for a small database (tests/firebird/fixtures/gbak), kept byte
// for byte as it wrote it on Linux, and the same bytes as a Windows gbak writes them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace updater::testing {

inline std::string GbakFixture(const std::string& name) {
  std::ifstream file(std::string(UPDATER_TEST_FIXTURES) + "/gbak/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << name;
  return bytes.str();
}

inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace updater::testing
