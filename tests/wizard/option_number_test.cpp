#include <gtest/gtest.h>

#include "wizard/option_number.h"

namespace updater {
namespace {

struct OptionCase {
  const char* text;
  std::int32_t expected;
};

TEST(ReadOptionNumber, ReadsWholeNumbersAndGivesZeroForAnythingElse) {
  const OptionCase cases[] = {
      {"1", 1},
      {" 3 ", 3},
      {"\t4\r", 4},
      {"+3", 3},
      {"-1", -1},
      {"0", 0},
      {"5", 5},
      {"007", 7},
      {"$2", 2},
      {"0x4", 4},
      {"0X4", 4},
      {"x4", 4},
      {"X4", 4},
      {"$1f", 31},
      {"$FF", 255},
      {"3a", 0},
      {"a3", 0},
      {"3 3", 0},
      {"", 0},
      {"   ", 0},
      {"+", 0},
      {"-", 0},
      {"$", 0},
      {"0x", 0},
      {"$g", 0},
      {"1.0", 0},
      {"²", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"4294967298", 0},
      {"99999999999999999999", 0},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", 0},
      {"$100000002", 0},
      {"-$1", 0},
      {"+$2", 0},
      {"0x-1", 0},
  };
  for (const OptionCase& c : cases) {
    EXPECT_EQ(ReadOptionNumber(c.text), c.expected) << "text: \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace updater
