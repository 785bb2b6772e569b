/*
 * Checks how EstimateRecordProgress turns the records done, the total and the time spent on data
 * into a whole percentage and the seconds left. The share rounds down, while the time rounds to
 * the nearest second with one second as the least, and a zero total gives no result at all.
 */
#include "run/record_progress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace updater {
namespace {

// Expected both when there is no pace to judge by and when every record is in.
constexpr std::optional<std::uint64_t> kNoTimeLeft = std::nullopt;

TEST(RecordProgress, ShareAndTimeLeft) {
  struct Case {
    const char* what;
    // For 2 of 3 records in 3000 ms, the share is 200 / 3 = 66 and the one record left takes 1500
    // ms, which rounds up to 2 seconds.
    std::uint64_t done, total, data_elapsed_ms;
    unsigned percent;
    std::optional<std::uint64_t> seconds_left;
  } cases[] = {
      {"nothing done yet: no pace", 0, 25002, 60000, 0, kNoTimeLeft},
      {"records done in no time: no pace", 10000, 25002, 0, 39, kNoTimeLeft},
      // 751 s × 57 / 43 = 995.51 s.
      {"the pace of the records done", 43, 100, 751000, 43, 996},
      {"rounded down: 99.996 is not all", 25000, 25002, 30000, 99, 1},
      {"rounded down: 39.996", 10000, 25002, 10000, 39, 15},
      {"a second and a half rounds up", 2, 3, 3000, 66, 2},
      {"a second and a bit less rounds down", 1000, 2000, 1499, 50, 1},
      {"under half a second left still says a second", 999, 1000, 400, 99, 1},
      {"one record in a thousand", 1, 1000, 1000, 0, 999},
      // 100 h × 9: the product in milliseconds and records passes 64 bits.
      {"a long step on a large database", 100000000000, 1000000000000, 360000000, 10,
       3240000},
      {"one record among very many, for hours", 1, 18000000000000000000u, 360000000, 0,
       1000000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<RecordProgress> progress =
        EstimateRecordProgress(c.done, c.total, c.data_elapsed_ms);
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->percent, c.percent);
    EXPECT_EQ(progress->seconds_left, c.seconds_left);
  }
}

TEST(RecordProgress, EveryRecordInIsAHundredPercentWithNoTimeLeft) {
  // More records than the earlier listing named (the check after the step reports that) reads
  // as every record in, never as more than 100.
  for (std::uint64_t done : {25002u, 25003u, 50004u}) {
    const std::optional<RecordProgress> progress = EstimateRecordProgress(done, 25002, 120000);
    ASSERT_TRUE(progress.has_value()) << done;
    EXPECT_EQ(progress->percent, 100u) << done;
    EXPECT_EQ(progress->seconds_left, kNoTimeLeft) << done;
  }
}

TEST(RecordProgress, WithoutATotalThereIsNoShare) {
  // A total of zero leaves nothing to divide by, so the answer is an empty optional rather than 0
  // percent.
  for (std::uint64_t done : {0u, 2u, 25000u})
    EXPECT_EQ(EstimateRecordProgress(done, 0, 120000), std::nullopt) << done;
}

}  // namespace
}  // namespace updater
