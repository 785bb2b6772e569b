#include "run/night_estimate.h"
#include "run/rehearsal_measurements.h"

#include <gtest/gtest.h>

#include <string>

namespace updater {
namespace {

RehearsalMeasurements Measured() {
  RehearsalMeasurements m;
  m.database = "C:\\Dados\\BANCO.FDB";
  m.size = 1'000'000'000;
  m.written = {2027, 1, 4, 22, 10, 5};
  m.records = {{"CIDADE", 5570}, {"CONTA", 1'200'000}};
  m.backup_ms = 125'000;
  m.restore21_ms = 301'400;
  m.scripts_ms = 59'001;  // a second begun counts whole: 1:00
  m.second_backup_ms = 130'000;
  m.restore3_ms = 3'600'000;
  m.tool_start_ms = 40;
  return m;
}

TEST(RehearsalMeasurements, WhatIsWrittenReadsBackAndADamagedFileReadsAsNone) {
  const std::string text = FormatMeasurements(Measured());
  const std::optional<RehearsalMeasurements> read = ReadMeasurements(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(FormatMeasurements(*read), text);
  EXPECT_EQ(read->records.at("CONTA"), 1'200'000u);
  EXPECT_EQ(read->written.minute, 10);
  EXPECT_FALSE(ReadMeasurements(text.substr(0, text.size() / 2)));
  EXPECT_FALSE(ReadMeasurements(""));
}

TEST(RehearsalMeasurements, TheNightUsesThemOnTheSameDatabaseOnly) {
  const RehearsalMeasurements m = Measured();
  const struct {
    const char* database;
    std::uint64_t size;
    bool same;
  } cases[] = {
      {"C:\\Dados\\BANCO.FDB", 1'000'000'000, true},
      {"c:\\dados\\banco.fdb", 1'100'000'000, true},   // 10 % bigger
      {"C:\\Dados\\BANCO.FDB", 900'000'000, true},     // 10 % smaller
      {"C:\\Dados\\BANCO.FDB", 1'100'000'001, false},
      {"C:\\Dados\\BANCO.FDB", 899'999'999, false},
      {"D:\\Dados\\BANCO.FDB", 1'000'000'000, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MeasuredTheSameDatabase(m, c.database, c.size), c.same) << c.database << " " << c.size;
}

TEST(RehearsalMeasurements, TheEstimateIsTheMeasuredPhasesWithThePausesAndTheOtherStarts) {
  const RehearsalMeasurements m = Measured();
  // 4 215 401 ms of phases, 30 s of pauses, 50 more tool starts of 40 ms: 4 247 401 ms.
  const std::uint64_t seconds = NightSeconds(m, 30'000, 50);
  EXPECT_EQ(seconds, 4248u);
  EXPECT_EQ(NightEstimateLine(m, seconds),
            "Tempo estimado da noite da migração: 01:10:48 (ensaio: backup 2:05, restore no 2.1 "
            "5:02, scripts 1:00, backup 2:10, restore no Firebird 3 60:00; mais as pausas e os "
            "serviços).");
}

// The night's fixed pauses besides those of steps 21 to 32, whose measured time holds them
// (13: 1.5 s; 15, 17, 34, 37, 38, 39, 45, 52: 1 s each; step 4 on a site with Firebird 1.5), and
// its tool starts outside the measured phases, five more where Firebird 1.5 is (4, 5, 6, 59, 60).
TEST(NightEstimate, AddsThePausesTheRehearsalDidNotWaitAndTheOtherToolStarts) {
  EXPECT_EQ(ShapeOfTheNight(false).pauses_ms, 9500u);
  EXPECT_EQ(ShapeOfTheNight(true).pauses_ms, 10500u);
  EXPECT_EQ(ShapeOfTheNight(true).other_tool_starts, ShapeOfTheNight(false).other_tool_starts + 5);
}

}  // namespace
}  // namespace updater
