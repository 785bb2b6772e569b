/*
 * Checks how log entries are stamped and collected, and how WriteRunLog turns the collected list
 * into a file. Entries reach ctx.state.LogLines either through TFuncoes::AddList, which puts date
 * and time in front, or by being pushed raw; WriteRunLog then writes them and the tests read the
 * file back from the in-memory host. Stamps and file names both come from the host's clock. The
 * list is released once the file is written and stays whole when writing fails.
 */
#include <gtest/gtest.h>

#include <functional>

#include "failure.h"
#include "fake_host.h"
#include "funcoes.h"
#include "text/text_codec.h"
#include "wizard/run_log.h"

namespace updater {
namespace {

using testing::FakeHost;

struct RunLogTest : ::testing::Test {
  FakeHost host;
  Context ctx{host};
  void SetUp() override { ctx.state.LogLines = std::make_unique<LogList>(); }
};

TEST_F(RunLogTest, StampUsesRegionalSeparators) {
  struct Case {
    const char* date_separator;
    const char* time_separator;
    const char* expected;
  } cases[] = {
      {"/", ":", "09/03/2021 14:05:07 "},
      {".", ":", "09.03.2021 14:05:07 "},
      {"-", ".", "09-03-2021 14.05.07 "},
  };
  for (const Case& c : cases) {
    host.date_separator = c.date_separator;
    host.time_separator = c.time_separator;
    LogList list;
    // The empty message shows that the space after the time belongs to the stamp.
    TFuncoes::AddList(ctx, list, "");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], c.expected);
  }
}

TEST_F(RunLogTest, AddListAppendsOneEntryWithTheMessageUnchanged) {
  host.now = LocalTime{2026, 12, 1, 3, 4, 9};
  LogList list{"raw entry"};
  TFuncoes::AddList(ctx, list, "  Efetuando Backup\r\nsegunda linha ");
  // Three spaces follow the time: one from the stamp and two from the message, which is neither
  // trimmed nor split at its CR LF.
  EXPECT_EQ(list, (LogList{"raw entry", "01/12/2026 03:04:09   Efetuando Backup\r\nsegunda linha "}));
}

TEST_F(RunLogTest, FileIsNamedAfterTheMomentOfWritingInTheCurrentFolder) {
  host.cwd = "D:\\Outra";
  host.AddDir("D:\\Outra");
  host.now = LocalTime{2021, 3, 9, 4, 5, 7};
  WriteRunLog(ctx);
  EXPECT_TRUE(host.Exists("D:\\Outra\\Updater-09032021-040507.log"));
  EXPECT_EQ(host.Actions(), (std::vector<std::string>{"write: Updater-09032021-040507.log"}));
}

TEST_F(RunLogTest, FileHoldsEachEntryAndCrLfInAnsiWithoutMark) {
  host.date_separator = ".";
  TFuncoes::AddList(ctx, *ctx.state.LogLines, "Configuração concluída");
  // Pushed directly, this entry and the next get no stamp; an empty one still gives a line of its
  // own.
  ctx.state.LogLines->push_back("");
  ctx.state.LogLines->push_back("saída do gbak");
  TFuncoes::AddList(ctx, *ctx.state.LogLines, "Exception: primeira\r\nsegunda");
  WriteRunLog(ctx);
  EXPECT_EQ(host.Content("Updater-09032021-140507.log"),
            "09.03.2021 14:05:07 Configura\xE7\xE3o conclu\xED" "da\r\n"
            "\r\n"
            "sa\xED" "da do gbak\r\n"
            "09.03.2021 14:05:07 Exception: primeira\r\nsegunda\r\n");
}

TEST_F(RunLogTest, WritingReleasesTheList) {
  TFuncoes::AddList(ctx, *ctx.state.LogLines, "x");
  WriteRunLog(ctx);
  EXPECT_EQ(ctx.state.LogLines, nullptr);
}

TEST_F(RunLogTest, AnEmptyLogGivesAnEmptyFile) {
  WriteRunLog(ctx);
  EXPECT_EQ(host.Content("Updater-09032021-140507.log"), "");
}

TEST_F(RunLogTest, AnExistingFileOfTheSameNameIsReplaced) {
  host.AddFile("Updater-09032021-140507.log", "older run, longer content\r\n");
  ctx.state.LogLines->push_back("novo");
  WriteRunLog(ctx);
  EXPECT_EQ(host.Content("Updater-09032021-140507.log"), "novo\r\n");
}

TEST_F(RunLogTest, AFileThatCannotBeWrittenRaisesAndKeepsTheList) {
  struct Case {
    const char* label;
    std::function<void(FakeHost&)> deny;
    const char* kind;
  } cases[] = {
      {"cannot be created", [](FakeHost& h) { h.DenyWrite("Updater-09032021-140507.log"); },
       kFileCreateErrorKind},
      {"a write fails",
       [](FakeHost& h) {
         h.FailStream("Updater-09032021-140507.log", FakeHost::StreamFault::WriteFails);
       },
       kFileWriteErrorKind},
      {"the close fails",
       [](FakeHost& h) {
         h.FailStream("Updater-09032021-140507.log", FakeHost::StreamFault::CloseFails);
       },
       kFileWriteErrorKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Assigned into the same object because ctx refers to it; this clears the files and faults of
    // the case before.
    host = FakeHost();
    ctx.state.LogLines = std::make_unique<LogList>(LogList{"entrada"});
    c.deny(host);
    try {
      WriteRunLog(ctx);
      ADD_FAILURE() << "no failure raised";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), c.kind);
    }
    ASSERT_NE(ctx.state.LogLines, nullptr);
    EXPECT_EQ(*ctx.state.LogLines, LogList{"entrada"});
  }
}

TEST_F(RunLogTest, EntriesWrittenOneByOneGiveTheBytesOfTheWholeLog) {
  // Chosen for conversion entry by entry: the euro sign, a character outside code page 1252, an
  // empty entry, one that already ends in CR LF and so is followed by a blank line, and one of 300
  // bytes. The file must equal the joined text converted at once.
  const LogList entries = {"custo: 10 \xE2\x82\xAC", "", "sa\xC3\xAD" "da\r\ndo gbak\r\n",
                           "\xE2\x9C\x93 fora de 1252", std::string(300, 'x')};
  std::string whole;
  for (const std::string& entry : entries) whole += entry + "\r\n";
  *ctx.state.LogLines = entries;

  WriteRunLog(ctx);

  EXPECT_EQ(host.Content("Updater-09032021-140507.log"), codec::Utf8ToCp1252(whole));
}

}  // namespace
}  // namespace updater
