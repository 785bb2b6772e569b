#include "run/progress_title.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_host.h"
#include "gbak_fixtures.h"
#include "title_text.h"

namespace updater {
namespace {

using testing::FakeHost;
using testing::GbakFixture;
using testing::WithCrLf;

TEST(ProgressTitle, TextOfTheTitle) {
  struct Case {
    const char* version;
    std::size_t step, steps;
    const char* text;
    std::uint64_t elapsed_ms;
    std::optional<RecordProgress> records;
    const char* expected;
  } cases[] = {
      {"1.2.3.4", 1, 4, "", 0, std::nullopt, "Updater 1.2.3.4 - passo 1 de 4 - 00:00:00"},
      {"1.2.3.4", 2, 4, "****** PROCESSANDO ******", 999, std::nullopt,
       "Updater 1.2.3.4 - passo 2 de 4 - ****** PROCESSANDO ****** - 00:00:00"},
      {"1.0.0.0", 17, 58, "Efetuando Backup", 3723000, std::nullopt,
       "Updater 1.0.0.0 - passo 17 de 58 - Efetuando Backup - 01:02:03"},
      {"1.0.0.0", 51, 54, "Efetuando restore na versão 3", 100 * 3600000ull + 5000, std::nullopt,
       "Updater 1.0.0.0 - passo 51 de 54 - Efetuando restore na versão 3 - 100:00:05"},
      {"", 42, 58, "Instalando o Firebird 3", 59999, std::nullopt,
       "Updater - passo 42 de 58 - Instalando o Firebird 3 - 00:00:59"},
      {"1.0.0.0", 51, 54, "Efetuando restore na versão 3", 751000, RecordProgress{43, 965u},
       "Updater 1.0.0.0 - passo 51 de 54 - Efetuando restore na versão 3 - 43% - 00:12:31 - "
       "faltam 00:16:05"},
      {"1.0.0.0", 19, 54, "Efetuando restore", 5999, RecordProgress{0, std::nullopt},
       "Updater 1.0.0.0 - passo 19 de 54 - Efetuando restore - 0% - 00:00:05"},
      {"1.0.0.0", 40, 54, "Efetuando backup", 3723000, RecordProgress{100, std::nullopt},
       "Updater 1.0.0.0 - passo 40 de 54 - Efetuando backup - 100% - 01:02:03"},
      {"", 51, 54, "Efetuando restore na versão 3", 1000, RecordProgress{0, 360005u},
       "Updater - passo 51 de 54 - Efetuando restore na versão 3 - 0% - 00:00:01 - "
       "faltam 100:00:05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressTitleText(c.version, c.step, c.steps, c.text, c.elapsed_ms, c.records),
              c.expected);
  }
}

TEST(ProgressTitle, TextOfTheIndexPhaseASilentToolAndTheTimeBeforeTheFirstStep) {
  struct Case {
    std::size_t step;
    std::optional<RecordProgress> records;
    std::optional<IndexPhase> index;
    std::uint64_t silent_ms;
    const char* expected;
  } cases[] = {
      // The indices give way to the share and the time left.
      {51, RecordProgress{100, 5u}, IndexPhase{4, 12}, 0,
       "Updater 1.0 - passo 51 de 54 - Efetuando restore - criando o índice 4 de 12 - 00:10:00"},
      {51, std::nullopt, std::nullopt, 59'999, "Updater 1.0 - passo 51 de 54 - Efetuando restore - 00:10:00"},
      {51, std::nullopt, std::nullopt, 60'000,
       "Updater 1.0 - passo 51 de 54 - Efetuando restore - 00:10:00 - sem saída há 01:00"},
      {51, RecordProgress{43, 965u}, std::nullopt, 3'725'000,
       "Updater 1.0 - passo 51 de 54 - Efetuando restore - 43% - 00:10:00 - faltam 00:16:05 - "
       "sem saída há 1:02:05"},
      {0, std::nullopt, std::nullopt, 0, "Updater 1.0 - Efetuando restore - 00:10:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressTitleText("1.0", c.step, 54, "Efetuando restore", 600'000, c.records,
                                c.index, c.silent_ms),
              c.expected);
  }
}

class ProgressTitleTest : public ::testing::Test {
 protected:
  ProgressTitleTest() : ctx(host) { host.window_title = "Prompt de Comando"; }

  // A chunk of child output arrives `ms` after the last one, as the runner hands it over: the
  // observer reads it first, then the title looks.
  void Arrives(GbakOutput& output, const std::string& chunk, std::uint64_t ms) {
    host.clock_ms += ms;
    output.Feed(chunk);
    ctx.on_child_output();
  }

  FakeHost host;
  Context ctx;
};

// The restore of the small database of the fixtures, whose backup listed 25002 records, read
// 32 bytes at a time (cutting lines anywhere, the counts included) with ten seconds passing for
// each read: 78 reads, the first table's data named by read 24 and its counts in reads 25 to 27,
// the last table's in read 32.
TEST_F(ProgressTitleTest, DuringARestoreTheTitleCountsTheRecordsAndTheTimeLeft) {
  {
    ProgressTitle title(ctx, {17, 19, 40});
    title.EnterStep(19, "Efetuando restore");
    GbakOutput output;
    title.CountRecords(output, 25002);
    const std::string text = WithCrLf(GbakFixture("restore_verbose.txt"));
    for (std::size_t at = 0; at < text.size(); at += 32) Arrives(output, text.substr(at, 32), 10000);
  }
  const std::string head = "Updater 1.2.3.4 - passo 2 de 3 - Efetuando restore - ";
  const std::vector<std::string>& titles = host.titles;
  ASSERT_EQ(titles.size(), 1 + 78 + 1u);
  EXPECT_EQ(titles.front(), head + "00:00:00");
  EXPECT_EQ(titles.back(), "Prompt de Comando");
  // The pace is that of the data since read 24 (10 s for 10000 records), not of the whole step
  // (260 s, which would leave 390 s).
  EXPECT_EQ(std::vector<std::string>(titles.begin() + 24, titles.begin() + 34),
            (std::vector<std::string>{
                head + "0% - 00:04:00",
                head + "0% - 00:04:10",                      // the first table's data begins
                head + "39% - 00:04:20 - faltam 00:00:15",   // 10 s × 15002 / 10000
                head + "79% - 00:04:30 - faltam 00:00:05",   // 20 s × 5002 / 20000
                head + "99% - 00:04:40 - faltam 00:00:01",   // 2.4 ms, at least a second
                head + "99% - 00:04:50 - faltam 00:00:01",
                head + "99% - 00:05:00 - faltam 00:00:01",
                head + "99% - 00:05:10 - faltam 00:00:01",
                head + "99% - 00:05:20 - faltam 00:00:01",
                head + "100% - 00:05:30",                    // every record in: no time left
            }));
  // The metadata before the data, and the indices and the rest after it.
  for (std::size_t i = 1; i < 24; ++i) EXPECT_EQ(titles[i].rfind(head + "0% - ", 0), 0u) << i;
  for (std::size_t i = 34; i + 1 < titles.size(); ++i) {
    EXPECT_EQ(titles[i].rfind(head + "100% - ", 0), 0u) << i;
    EXPECT_EQ(titles[i].find("faltam"), std::string::npos) << i;
  }
}

TEST_F(ProgressTitleTest, TheShareNeedsATotalAndEndsWithItsStep) {
  {
    ProgressTitle title(ctx, {19, 40, 51});
    title.EnterStep(19, "Efetuando restore");
    GbakOutput restore;
    title.CountRecords(restore, 0);  // nothing counted the records before
    Arrives(restore, "gbak:restoring data for table CIDADE\r\ngbak:   2 records restored\r\n", 1000);
    title.EnterStep(40, "Efetuando backup");
    GbakOutput backup;
    title.CountRecords(backup, 4);
    Arrives(backup, "gbak:    writing data for table CIDADE\r\ngbak:2 records written\r\n", 1000);
    title.EnterStep(51, "Efetuando restore na versão 3");
    Arrives(backup, "", 1000);  // another tool writes: the last step's count is not this one's
  }
  const std::string head = "Updater 1.2.3.4 - passo ";
  EXPECT_EQ(host.titles, (std::vector<std::string>{
                             head + "1 de 3 - Efetuando restore - 00:00:00",
                             head + "1 de 3 - Efetuando restore - 00:00:01",
                             head + "2 de 3 - Efetuando backup - 00:00:01",
                             // Its data began in the same read: no pace yet.
                             head + "2 de 3 - Efetuando backup - 50% - 00:00:02",
                             head + "3 de 3 - Efetuando restore na versão 3 - 00:00:02",
                             head + "3 de 3 - Efetuando restore na versão 3 - 00:00:03",
                             "Prompt de Comando",
                         }));
}

// The clock moves once a second whether or not a tool writes, and a tool silent for a minute
// says so, until it writes again.
TEST_F(ProgressTitleTest, TheClockMovesWithoutOutputAndASilentToolIsNamed) {
  ProgressTitle title(ctx, {17});
  title.EnterStep(17, "Efetuando Backup");
  host.titles.clear();
  host.Tick(2);
  EXPECT_EQ(host.titles, (std::vector<std::string>{
                             "Updater 1.2.3.4 - passo 1 de 1 - Efetuando Backup - 00:00:01",
                             "Updater 1.2.3.4 - passo 1 de 1 - Efetuando Backup - 00:00:02"}));
  host.Tick(59);
  EXPECT_EQ(host.titles.back(),
            "Updater 1.2.3.4 - passo 1 de 1 - Efetuando Backup - 00:01:01 - sem saída há 01:01");
  GbakOutput output;
  Arrives(output, "gbak: writing domains\r\n", 0);
  host.Tick();
  EXPECT_EQ(host.titles.back(), "Updater 1.2.3.4 - passo 1 de 1 - Efetuando Backup - 00:01:02");
}

// While the title lives, the program's looks show their own text and give the step's back.
TEST_F(ProgressTitleTest, ALookShowsItsOwnTextWhileItRuns) {
  ProgressTitle title(ctx, {40});
  title.EnterStep(40, "Efetuando backup");
  {
    const TitleOnlyText look(ctx, kLookingAtTheTexts);
    EXPECT_EQ(host.titles.back(), "Updater 1.2.3.4 - passo 1 de 1 - Conferindo os textos - 00:00:00");
  }
  EXPECT_EQ(host.titles.back(), "Updater 1.2.3.4 - passo 1 de 1 - Efetuando backup - 00:00:00");
}

}  // namespace
}  // namespace updater
