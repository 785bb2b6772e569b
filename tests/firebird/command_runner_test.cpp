#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure.h"
#include "fake_host.h"
#include "funcoes.h"

namespace updater {
namespace {

using testing::FakeChild;
using testing::FakeHost;
using testing::StartedTool;
using Lines = std::vector<std::string>;

const std::string kHyphens(49, '-');
// The usual end of a record: the read that finds the pipe closed by the child fails, and the
// system text of that error is logged.
const std::string kBrokenPipeLine = "SystemMessage: O pipe foi finalizado";
const std::string kFileNotFoundLine =
    "SystemMessage: O sistema não pode encontrar o arquivo especificado";

FakeChild Writes(Lines chunks) {
  FakeChild child;
  child.chunks = std::move(chunks);
  return child;
}

FakeChild FailsToStart(std::uint32_t error) {
  FakeChild child;
  child.start_fails = true;
  child.start_error = error;
  return child;
}

/// Everything a test needs: the in-memory host, a context in C:\Migracao and a log.
struct Runner {
  // ctx and log are built on host, so host must stay declared before them.
  FakeHost host;
  Context ctx{host};
  RunLog log{host};

  Runner() { ctx.state.AppDir = "C:\\Migracao"; }
  /// Every child started writes `chunks`, one per write.
  void ChildWrites(Lines chunks) {
    host.on_run = [chunks](const StartedTool&) { return Writes(chunks); };
  }
  ChildOutcome Run(const std::string& command, std::uint16_t show = 0, bool with_cmd = false,
                   const ChildOutputObserver& observer = {}) {
    // A command as the tests write it, one argument as it is.
    return TFuncoes::CaptureConsoleOutput(ctx.tools, {CommandArgument::Word(command)}, show, log,
                                          with_cmd, observer);
  }
};

// Builds the expected record: an empty entry, the chunks, "--", the message and 49 hyphens. With
// no chunks that makes four entries.
Lines Framed(Lines entries, const std::string& message_line = kBrokenPipeLine) {
  entries.insert(entries.begin(), "");
  entries.insert(entries.end(), {"--", message_line, kHyphens});
  return entries;
}

TEST(CommandRunner, ChildThatWritesNothingGivesTheFramingAndOneEmptyConsoleLine) {
  Runner r;
  r.Run("sc.exe stop FirebirdServerFirebird_3");
  EXPECT_EQ(r.log.Entries(), Framed({}));
  EXPECT_EQ(r.host.console, Lines{""});
  EXPECT_EQ(r.host.Actions(),
            (Lines{"run(0): sc.exe stop FirebirdServerFirebird_3 @ C:\\Migracao", "wait"}));
  EXPECT_EQ(r.host.open_handles, 0);
}

TEST(CommandRunner, EachReadBecomesOneEntryAndOneConsoleLineBeforeTheWait) {
  Runner r;
  r.ChildWrites({"linha 1\r\nlinha 2\r\n", "parte"});
  r.Run("tool.exe", 1);
  EXPECT_EQ(r.log.Entries(), Framed({"linha 1\r\nlinha 2\r\n", "parte"}));
  // The journal mixes console lines with actions, so this shows that the wait comes after the last
  // output.
  EXPECT_EQ(r.host.journal, (Lines{"run(1): tool.exe @ C:\\Migracao", "console: ",
                                   "console: linha 1\r\nlinha 2\r\n", "console: parte", "wait"}));
  EXPECT_EQ(r.host.open_handles, 0);
}

// A read takes at most 255 bytes, so 600 become 255, 255 and 90. What follows a zero byte in the
// same read is dropped: ab, zero, cd gives "ab", and "ef" comes with the next read. A zero byte at
// the front leaves an empty entry.
TEST(CommandRunner, ChunksAreCutAtMost255BytesAndAtTheFirstZeroByte) {
  struct Case {
    const char* what;
    Lines written;
    Lines entries;
  };
  const std::string k600(600, 'a');
  // The strings with a zero byte are given their length, since otherwise they would end at it. In
  // code page 850 the bytes 87 and C6 are ç and ã.
  const std::vector<Case> cases = {
      {"600 bytes at once", {k600},
       {std::string(255, 'a'), std::string(255, 'a'), std::string(90, 'a')}},
      {"exactly 255 bytes", {std::string(255, 'b')}, {std::string(255, 'b')}},
      {"zero byte inside", {std::string("ab\0cd", 5), "ef"}, {"ab", "ef"}},
      {"zero byte first", {std::string("\0xyz", 4)}, {""}},
      {"zero byte past 255", {std::string(255, 'c') + std::string("\0d", 2)},
       {std::string(255, 'c'), ""}},
      {"code page 850 to the ANSI code page", {"a\x87\xc6o\r\n"}, {"ação\r\n"}},
  };
  for (const Case& c : cases) {
    Runner r;
    r.ChildWrites(c.written);
    r.Run("tool.exe");
    EXPECT_EQ(r.log.Entries(), Framed(c.entries)) << c.what;
    Lines console = c.entries;
    console.insert(console.begin(), "");
    EXPECT_EQ(r.host.console, console) << c.what;
  }
}

TEST(CommandRunner, FailedStartLeavesOnlyTheTrailerWithTheReason) {
  Runner r;
  r.host.on_run = [](const StartedTool&) { return FailsToStart(2); };
  r.Run("Missing.exe a b");
  EXPECT_EQ(r.log.Entries(), Framed({}, kFileNotFoundLine));
  EXPECT_TRUE(r.host.console.empty());
  EXPECT_EQ(r.host.Actions(), Lines{"run(0): Missing.exe a b @ C:\\Migracao"});
  EXPECT_EQ(r.host.open_handles, 0);
}

TEST(CommandRunner, UnknownErrorCodeGivesTheBarePrefix) {
  Runner r;
  r.host.on_run = [](const StartedTool&) { return FailsToStart(987654); };
  r.Run("x.exe");
  EXPECT_EQ(r.log.Entries(), Framed({}, "SystemMessage: "));
}

TEST(CommandRunner, PipeFailureLeavesOnlyTheEmptyEntry) {
  Runner r;
  r.log.AddRaw("earlier");
  r.host.pipe_fails = true;
  r.Run("tool.exe");
  EXPECT_EQ(r.log.Entries(), (Lines{"earlier", ""}));
  EXPECT_TRUE(r.host.console.empty());
  EXPECT_EQ(r.host.open_handles, 0);
}

TEST(CommandRunner, ConsoleFailureClosesEverythingAndPropagatesWithoutTrailerOrWait) {
  struct Case {
    int failing_write;  // 0 is the empty line before the first read
    Lines log;
  };
  // Each chunk is logged before it is shown: when the console write of "um" fails, "um" is already
  // in the log and "dois" is not.
  for (const Case& c : std::vector<Case>{{0, {""}}, {1, {"", "um"}}, {2, {"", "um", "dois"}}}) {
    Runner r;
    r.ChildWrites({"um", "dois", "três"});
    r.host.fail_console_write_at = c.failing_write;
    try {
      r.Run("tool.exe");
      ADD_FAILURE() << "no failure at write " << c.failing_write;
    } catch (const Failure& f) {
      EXPECT_EQ(f.kind(), kConsoleErrorKind);
    }
    EXPECT_EQ(r.log.Entries(), c.log) << c.failing_write;
    EXPECT_EQ(r.host.open_handles, 0) << c.failing_write;
    EXPECT_EQ(r.host.Actions(), Lines{"run(0): tool.exe @ C:\\Migracao"}) << c.failing_write;
  }
}

TEST(CommandRunner, GivesTheCallerTheExitStatusAndEveryChunkAsRecorded) {
  struct Case {
    const char* what;
    FakeChild child;
    bool pipe_fails;
    bool started;
    std::uint32_t exit_code;
  };
  FakeChild fails_with_1 = Writes({"gbak: ERROR:", "cannot open\r\n"});
  fails_with_1.exit_code = 1;
  FakeChild crashes = Writes({});
  crashes.exit_code = 0xC0000005;
  const Case cases[] = {
      {"ends with 0", Writes({"a", "b"}), false, true, 0},
      {"ends with 1", fails_with_1, false, true, 1},
      {"crashes", crashes, false, true, 0xC0000005},
      {"cannot start", FailsToStart(2), false, false, 0},
      {"no pipe", Writes({"never"}), true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runner r;
    r.host.pipe_fails = c.pipe_fails;
    r.host.on_run = [&](const StartedTool&) { return c.child; };
    Lines seen;
    const ChildOutcome outcome =
        r.Run("gbak.exe", 1, false, [&](std::string_view chunk) { seen.emplace_back(chunk); });
    EXPECT_EQ(outcome.started, c.started);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_EQ(seen, c.started ? c.child.chunks : Lines{});
  }
}

TEST(CommandRunner, CallsInARowAppendTheirOwnRecords) {
  Runner r;
  r.log.AddRaw("14/03/2021 10:00:00 Efetuando Backup");
  r.host.on_run = [](const StartedTool& started) {
    return started.Is("missing.exe") ? FailsToStart(2) : Writes({started.tool + " ok"});
  };
  r.Run("first.exe");
  r.Run("missing.exe");
  r.Run("second.exe");
  Lines expected{"14/03/2021 10:00:00 Efetuando Backup"};
  for (const Lines& part :
       {Framed({"first.exe ok"}), Framed({}, kFileNotFoundLine), Framed({"second.exe ok"})})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(r.log.Entries(), expected);
  EXPECT_EQ(r.host.console, (Lines{"", "first.exe ok", "", "second.exe ok"}));
}

TEST(CommandRunner, WithCmdRunsTheCommandThroughTheInterpreter) {
  Runner r;
  r.Run("echo oi", 0, true);
  r.Run("echo oi", 1, false);
  // with_cmd puts "cmd /c " before the command; the number in run(...) is the show argument.
  EXPECT_EQ(r.host.Actions(), (Lines{"run(0): cmd /c echo oi @ C:\\Migracao", "wait",
                                     "run(1): echo oi @ C:\\Migracao", "wait"}));
}

TEST(CommandRunner, ARunnerInAFolderOfItsOwnStartsItsToolsThereWithItsVariables) {
  Runner r;
  const std::string work = "D:\\Dados\\Ensaio-01";
  ToolRunner kit = r.ctx.tools.InFolder(
      work,
      EnvironmentChanges{{{"FIREBIRD", work + "\\Firebird_3_0"}}, {"ISC_USER", "ISC_PASSWORD"}});
  kit.Run({CommandArgument::Word("isql.exe")}, 0);
  r.Run("gbak.exe");
  ASSERT_EQ(r.host.started.size(), 2u);
  EXPECT_EQ(r.host.started[0].Sets("Firebird"), work + "\\Firebird_3_0");
  EXPECT_TRUE(r.host.started[0].Removes("isc_user"));
  EXPECT_TRUE(r.host.started[0].Removes("ISC_PASSWORD"));
  EXPECT_TRUE(r.host.started[1].environment.empty());
  EXPECT_EQ(r.host.Actions(),
            (Lines{"run(0): isql.exe @ D:\\Dados\\Ensaio-01; env: "
                   "FIREBIRD=D:\\Dados\\Ensaio-01\\Firebird_3_0, -ISC_USER, -ISC_PASSWORD",
                   "wait", "run(0): gbak.exe @ C:\\Migracao", "wait"}));
  // Both write into the run's log.
  EXPECT_EQ(r.ctx.log.Entries().size(), Framed({}).size());
  EXPECT_EQ(r.log.Entries().size(), Framed({}).size());
}

// Only the end is trimmed, and blanks, controls and full stops go in whatever order they are
// mixed. Blanks at the front and a full stop inside the text stay.
TEST(CommandRunner, SystemTextLosesTrailingBlanksControlsAndFullStops) {
  struct Case {
    std::string system_text;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"O pipe foi finalizado.\r\n", "SystemMessage: O pipe foi finalizado"},
      {"Sem ponto", "SystemMessage: Sem ponto"},
      {"Reticências... . \t\r\n", "SystemMessage: Reticências"},
      {"  v1.2 interno  ", "SystemMessage:   v1.2 interno"},
      {".\r\n", "SystemMessage: "},
      {"Não.é", "SystemMessage: Não.é"},
  };
  for (const Case& c : cases) {
    Runner r;
    // 109 is the Windows error for a pipe closed at its other end.
    r.host.system_messages[109] = c.system_text;
    r.Run("tool.exe");
    // The message is the third of four entries; a shorter log must stop the test before it is
    // indexed.
    ASSERT_EQ(r.log.Entries().size(), 4u);
    EXPECT_EQ(r.log.Entries()[2], c.line) << c.system_text;
  }
}

}  // namespace
}  // namespace updater
