/*
 * Checks the life of a run's log: Begin opens it, Add and AddRaw collect entries in memory, and
 * Write puts them into a file and closes the log. The in-memory host supplies the clock, the
 * regional separators, the current folder and the stream faults, so stamps, file names and bytes
 * can be compared exactly. FixFileName settles the name ahead of Write, which then uses it. When
 * Write fails, the log stays open with its entries and its name.
 */
#include <gtest/gtest.h>

#include <functional>

#include "failure.h"
#include "fake_host.h"
#include "host/run_log.h"
#include "text/text_codec.h"

namespace updater {
namespace {

using testing::FakeHost;

using Entries = std::vector<std::string>;

struct RunLogTest : ::testing::Test {
  FakeHost host;
  // Built on the host above, so it has to be declared after it. Tests that need a clean host
  // assign a new one to that member, and the log goes on working with the same object.
  RunLog log{host};
  void SetUp() override { log.Begin(); }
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
    RunLog fresh(host);
    // An empty message leaves the bare stamp, whose trailing blank is part of the expected text.
    fresh.Add("");
    EXPECT_EQ(fresh.Entries(), Entries{c.expected});
  }
}

TEST_F(RunLogTest, AddAppendsOneEntryWithTheMessageUnchanged) {
  host.now = LocalTime{2026, 12, 1, 3, 4, 9};
  log.AddRaw("raw entry");
  log.Add("  Efetuando Backup\r\nsegunda linha ");
  // Three blanks follow the time: one ends the stamp and two open the message. The line break
  // inside the message does not start a second entry, and the raw entry gets no stamp.
  EXPECT_EQ(log.Entries(),
            (Entries{"raw entry", "01/12/2026 03:04:09   Efetuando Backup\r\nsegunda linha "}));
}

TEST_F(RunLogTest, FileIsNamedAfterTheMomentOfWritingInTheCurrentFolder) {
  host.cwd = "D:\\Outra";
  host.AddDir("D:\\Outra");
  host.now = LocalTime{2021, 3, 9, 4, 5, 7};
  log.Write();
  EXPECT_TRUE(host.Exists("D:\\Outra\\Updater-09032021-040507.log"));
  // The file is opened by its bare name, so the current folder decides where it lands.
  EXPECT_EQ(host.Actions(), (std::vector<std::string>{"write: Updater-09032021-040507.log"}));
}

TEST_F(RunLogTest, FileHoldsEachEntryAndCrLfInAnsiWithoutMark) {
  // Set after Begin, so the stamp has to take the separator at a later moment than the opening of
  // the log.
  host.date_separator = ".";
  log.Add("Configuração concluída");
  log.AddRaw("");
  log.AddRaw("saída do gbak");
  log.Add("Exception: primeira\r\nsegunda");
  log.Write();
  // One byte stands for each accented letter, E7 for ç, E3 for ã and ED for í. The literals are
  // split after \xED because the letters d and a would otherwise be read as further hex digits.
  EXPECT_EQ(host.Content("Updater-09032021-140507.log"),
            "09.03.2021 14:05:07 Configura\xE7\xE3o conclu\xED" "da\r\n"
            "\r\n"
            "sa\xED" "da do gbak\r\n"
            "09.03.2021 14:05:07 Exception: primeira\r\nsegunda\r\n");
}

TEST_F(RunLogTest, WritingClosesTheLog) {
  log.Add("x");
  log.Write();
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(log.Entries(), Entries{});
}

TEST_F(RunLogTest, AnEmptyLogGivesAnEmptyFile) {
  log.Write();
  EXPECT_EQ(host.Content("Updater-09032021-140507.log"), "");
}

TEST_F(RunLogTest, ANameTakenGetsTheNextFreeNumberAndNothingIsReplaced) {
  struct Case {
    const char* what;
    const char* head;
    // A folder blocks a name just as a file does. Numbering starts at 2, and a numbered file alone
    // does not keep the plain name from being used.
    Entries files, folders;  // there before the log is written
    const char* name;        // the one the log takes
  };
  const Case cases[] = {
      {"free", kRunLogHead, {}, {}, "Updater-09032021-140507.log"},
      {"the interrupted run's log of the same second", kRunLogHead,
       {"Updater-09032021-140507.log"}, {}, "Updater-09032021-140507-2.log"},
      {"two taken", kRunLogHead, {"Updater-09032021-140507.log", "Updater-09032021-140507-2.log"},
       {}, "Updater-09032021-140507-3.log"},
      {"a folder of that name", kRunLogHead, {}, {"Updater-09032021-140507.log"},
       "Updater-09032021-140507-2.log"},
      {"only a numbered one taken", kRunLogHead, {"Updater-09032021-140507-2.log"}, {},
       "Updater-09032021-140507.log"},
      {"the recovery's log", kRecoveryLogHead, {"Updater-recuperacao-09032021-140507.log"}, {},
       "Updater-recuperacao-09032021-140507-2.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs each case with the name settled by Write itself and with it settled beforehand; both
    // must end in the same file.
    for (bool fixed_first : {false, true}) {
      host = FakeHost();
      for (const std::string& file : c.files) host.AddFile(file, "older run\r\n");
      for (const std::string& folder : c.folders) host.AddDir(folder);
      // The Write of the previous round closed the log, so it has to be opened again before
      // entries are added.
      log.Begin();
      log.AddRaw("novo");
      if (fixed_first) {
        EXPECT_EQ(log.FixFileName(c.head), std::string("C:\\Kit\\") + c.name);
      }
      log.Write(c.head);
      EXPECT_EQ(host.Content(c.name), "novo\r\n");
      for (const std::string& file : c.files) EXPECT_EQ(host.Content(file), "older run\r\n");
    }
  }
}

TEST_F(RunLogTest, AWriteThatFailedIsTriedAgainUnderTheSameName) {
  // The stream fails after the file has been created, so the name is then taken by the log's own
  // remains.
  host.FailStream("Updater-09032021-140507.log", FakeHost::StreamFault::WriteFails);
  log.AddRaw("entrada");
  const std::string path = log.FixFileName();
  EXPECT_THROW(log.Write(), Failure);
  ASSERT_TRUE(host.Exists("Updater-09032021-140507.log"));  // what was written before stays
  // A new search for a free name would give the -2 file here; the settled name has to be kept
  // instead.
  EXPECT_EQ(log.FixFileName(), path);
}

TEST_F(RunLogTest, AFileThatCannotBeWrittenRaisesAndKeepsTheList) {
  struct Case {
    const char* label;
    std::function<void(FakeHost&)> deny;
    // A failing close counts as a write error, because the content cannot be taken as stored until
    // the close succeeds.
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
    host = FakeHost();
    // The failed Write of the case before left its entry in the list; Begin has to drop it, or the
    // final comparison would find two entries.
    log.Begin();
    log.AddRaw("entrada");
    c.deny(host);
    try {
      log.Write();
      ADD_FAILURE() << "no failure raised";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), c.kind);
    }
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(log.Entries(), Entries{"entrada"});
  }
}

TEST_F(RunLogTest, EntriesWrittenOneByOneGiveTheBytesOfTheWholeLog) {
  // Covers what could differ between converting entry by entry and converting the whole: an empty
  // entry, one that already ends in a line break, a character that code page 1252 lacks, and a
  // long one.
  const Entries entries = {"custo: 10 \xE2\x82\xAC", "", "sa\xC3\xAD" "da\r\ndo gbak\r\n",
                           "\xE2\x9C\x93 fora de 1252", std::string(300, 'x')};
  std::string whole;
  for (const std::string& entry : entries) whole += entry + "\r\n";
  for (const std::string& entry : entries) log.AddRaw(entry);

  log.Write();

  EXPECT_EQ(host.Content("Updater-09032021-140507.log"), codec::Utf8ToCp1252(whole));
}

}  // namespace
}  // namespace updater
