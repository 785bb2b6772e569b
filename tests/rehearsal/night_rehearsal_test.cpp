/*
 * Runs the whole rehearsal on a site held in memory and checks its findings, the tools it starts
 * and what it leaves on disk. RehearsalSite hooks into the fake host: each started tool gets a
 * listing, an exit code and the file it would have created, and each look at a database gets a
 * recorded answer. Most tests change one or two of these answers and then call Rehearse, in that
 * order, because the hooks read the fields while the rehearsal runs. The tests on left folders and
 * on privileges call their functions directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "column_digest_answer.h"
#include "firebird_fake_host.h"
#include "host/time_stamp.h"
#include "migration_site.h"
#include "recompile_fixtures.h"
#include "rehearsal/column_digests.h"
#include "rehearsal/copy_checks.h"
#include "rehearsal/night_rehearsal.h"
#include "rehearsal/work_folder.h"
#include "rehearsal_fixtures.h"
#include "started_tool.h"

namespace updater {
namespace {

using testing::FakeChild;
using testing::LayOutMigrationSite;
using testing::PrepareMigrationRun;
using testing::FirebirdFakeHost;
using testing::RehearsalFixture;
using testing::StartedTool;
using Level = RehearsalFinding::Level;

const std::string kRoot = "C:\\Firebird";

// What gbak -v lists of the sample database, as Firebird 3's gbak words it: a unique index
// UQ_CONTA_DOC besides the primary key.
const std::string kBackupListing =
    "gbak:    writing index RDB$PRIMARY1\r\n"
    "gbak:    writing index UQ_CONTA_DOC\r\n"
    "gbak:    writing data for table CONTA\r\n"
    "gbak:3 records written\r\n";
// Given as second_backup, this shows a database that no longer has UQ_CONTA_DOC. Otherwise it
// equals kBackupListing.
const std::string kBackupWithoutTheIndex =
    "gbak:    writing index RDB$PRIMARY1\r\n"
    "gbak:    writing data for table CONTA\r\n"
    "gbak:3 records written\r\n";
// Names the same indexes, table and 3 records as kBackupListing, so the default run has no
// difference to report.
const std::string kRestoreListing =
    "gbak:    restoring index RDB$PRIMARY1\r\n"
    "gbak:    restoring index UQ_CONTA_DOC\r\n"
    "gbak:restoring data for table CONTA\r\n"
    "gbak:   3 records restored\r\n";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The sample site in memory, with the tools of the 2.1 kit, the site's own (IBEScript, ZuZudu)
// and the rehearsal kit's answering as they would on copies.
struct RehearsalSite {
  RehearsalSite() : ctx(host) {
    LayOutMigrationSite(host, kRoot);
    PrepareMigrationRun(ctx, kRoot, 4);
    // Rehearse takes its stamp from the same fake clock. Both must give the same text, or paths
    // would name another folder than the one the run uses.
    paths = RehearsalPathsFor("C:\\Dados", FileNameStamp(host.Now()));
    host.answer_login_check = false;
    // The hooks hold this, so a site has to stay where it was built: in a copy they would still
    // answer from the first object.
    host.on_run = [this](const StartedTool& tool) { return Answer(tool); };
    host.looks.texts = [this](const StartedTool&, const std::string& script) {
      return LookAnswer(script);
    };
  }

  std::string Work(const std::string& name) const { return paths.work + "\\" + name; }

  // The order of the branches matters. Backups are taken out first, whichever kit runs them, then
  // the 2.1 restore, so that the gbak left over is the restore on Firebird 3. A tool that matches
  // nothing gets a default FakeChild.
  FakeChild Answer(const StartedTool& tool) {
    FakeChild child;
    auto creates = [&](const std::string& file) {
      // The file name is captured by value because the effect runs after this call has returned,
      // when a reference to the parameter would dangle.
      child.effect = [this, file] { host.AddFile(file, "bytes"); };
    };
    if (tool.Is("gbak.exe") && tool.Has("-b")) {
      // The first backup is the live database's. Later ones list second_backup, which lets a test
      // show a copy that changed in between.
      child.chunks = {++backups == 1 ? kBackupListing : second_backup};
      creates(tool.arguments.back());
    } else if (tool.Is("gbak.exe") && tool.kit == "Firebird_2_1") {
      child.chunks = {kRestoreListing};
      creates(paths.copy21);
    } else if (tool.Is("gbak.exe")) {
      child.chunks = {restore3_output};
      child.exit_code = restore3_exit;
      // The copy appears even when restore3_exit is 1, so a failed restore leaves a file for the
      // rehearsal to clear away.
      creates(paths.copy3);
    } else if (tool.Is("IBEScript.exe")) {
      creates(Work(Contains(tool.text, "original") ? "metadata_original.sql"
                                                     : "metadata_modificado.sql"));
    } else if (tool.Is("ZuZudu.exe")) {
      creates(Work("ScriptRecriarIndices.sql"));
    } else if (tool.Is("isql.exe") && tool.Has("ScriptRecriarIndices.sql")) {
      // One field drives both results: with no text the script succeeds, and with text it exits
      // with 1.
      child.chunks = {index_script_output};
      child.exit_code = index_script_output.empty() ? 0 : 1;
    } else if (tool.Is("isql.exe") && tool.Has("-x")) {
      child.chunks = {WithCrLf(RehearsalFixture("extraction_not_compiling.sql"))};
    } else if (tool.Is("isql.exe") && Contains(tool.text, "__recompilar.sql")) {
      child.chunks = {WithCrLf(RehearsalFixture("recompile_output.txt"))};
    }
    return child;
  }

  // Tells the scripts apart by a fragment of their text, and the first match wins. The digests'
  // script is the same for both copies, so the name of the database file in it decides whose
  // values come back. Other scripts get just the closing mark, an answer without rows.
  std::string LookAnswer(const std::string& script) const {
    if (Contains(script, "RDB$INDEX_SEGMENTS")) return RehearsalFixture("index_key_answer.txt");
    if (Contains(script, "HAVING")) return RehearsalFixture("duplicate_count_answer.txt");
    if (Contains(script, "'FIM' AS TIPO")) return RehearsalFixture("missing_sources_output.txt");
    if (Contains(script, "DECLARE TN VARCHAR(200) CHARACTER SET NONE;"))
      return Contains(script, "ENSAIO_V3.FDB") ? firebird3_values : legacy_values;
    return FakeLooksTextEnd();
  }
  static std::string FakeLooksTextEnd() { return testing::FakeLooks::kTextLookEnd; }
  // A line end that already has its CR is kept: "a\nb\r\n" becomes "a\r\nb\r\n", not "b\r\r\n".
  static std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
      out += c;
    }
    return out;
  }

  RehearsalResult Rehearse() { return RehearseTheNight(ctx, FileNameStamp(host.Now())); }

  std::vector<std::string> Lines(const RehearsalResult& result, Level level) const {
    std::vector<std::string> lines;
    for (const RehearsalFinding& finding : result.findings)
      if (finding.level == level) lines.push_back(finding.sentence);
    return lines;
  }

  // The host must stay declared before ctx, which is built from it. Members are initialised in the
  // order of their declaration.
  FirebirdFakeHost host;
  Context ctx;
  RehearsalPaths paths;
  int backups = 0;
  std::string second_backup = kBackupListing;
  std::string restore3_output = kRestoreListing;
  std::uint32_t restore3_exit = 0;
  std::string index_script_output;
  // Every value of the copies, as isql answers the digests' script on each.
  std::string legacy_values = Values("123");
  // Equal to legacy_values by default. A test changes this side alone to make a value differ.
  std::string firebird3_values = Values("123");
  // Two rows of CONTA, of which only the DOC of the first varies. Values("123") against
  // Values("124") therefore differs in DOC and agrees in ID.
  static std::string Values(const std::string& document) {
    using testing::Canonical;
    using testing::Raw;
    return testing::ColumnDigestAnswer()
        .Table("CONTA").Pass()
        .Column('C', "ID").Column('C', "DOC")
        .Values(Canonical("1") + Raw(document))
        .Values(Canonical("2") + Raw("456"))
        .Text();
  }
};

TEST(NightRehearsal, EveryPhaseRunsOnCopiesInItsFolderAndTheSiteStaysAsItWas) {
  RehearsalSite site;
  const std::string database = site.host.Content("C:\\Dados\\BANCO.FDB");
  const RehearsalResult result = site.Rehearse();

  // The message is evaluated only when the expectation fails, and then the list has a first
  // element.
  EXPECT_TRUE(site.Lines(result, Level::Blocks).empty())
      << site.Lines(result, Level::Blocks).front();
  // One OK line a phase, each with its time.
  const std::vector<std::string> ok = site.Lines(result, Level::Ok);
  // An assertion that stops the test, since the lines below index into the list.
  ASSERT_EQ(ok.size(), 10u);
  // Minutes and two-digit seconds at the very end: "(0:00)." and "(12:05)." match, "(0:60)." does
  // not.
  for (const std::string& line : ok)
    EXPECT_TRUE(std::regex_search(line, std::regex(" \\([0-9]+:[0-5][0-9]\\)\\.$"))) << line;
  EXPECT_EQ(ok[7], "Conferência dos valores: 2 colunas de 1 tabelas iguais no 2.1 e no Firebird 3; "
                   "cada cópia foi lida uma vez (0:00).");
  EXPECT_TRUE(Contains(ok[2], "Backup do banco de dados em uso")) << ok[2];
  // The objects of the kept extraction that do not compile are named.
  const std::vector<std::string> attention = site.Lines(result, Level::Attention);
  EXPECT_TRUE(std::any_of(attention.begin(), attention.end(), [](const std::string& line) {
    return Contains(line, "não compila no Firebird 3");
  }));

  // No service was asked anything, the live database was only read, through the 2.1 server.
  int live_reads = 0;
  for (const StartedTool& tool : site.host.started) {
    EXPECT_FALSE(tool.Is("sc.exe") || tool.Is("instsvc.exe")) << tool.text;
    if (tool.Is("gbak.exe") && tool.Has("C:\\Dados\\BANCO.FDB")) {
      ++live_reads;
      EXPECT_TRUE(tool.Has("-b") && Contains(tool.text, "127.0.0.1/3052:\"C:\\Dados\\BANCO.FDB\""))
          << tool.text;
    }
    // The rehearsal kit's tools read its own folder and no user from the environment.
    if (tool.kit == "Firebird_3_0") {
      EXPECT_EQ(tool.Sets("FIREBIRD"), site.paths.work + "\\Firebird_3_0") << tool.text;
      EXPECT_TRUE(tool.Removes("ISC_USER") && tool.Removes("ISC_PASSWORD")) << tool.text;
    }
  }
  // Exactly one: later phases have to work from the backup and not go back to the live file.
  EXPECT_EQ(live_reads, 1);
  EXPECT_EQ(site.host.Content("C:\\Dados\\BANCO.FDB"), database);
  // Everything it wrote lay in its work folder, which is gone.
  for (const std::string& action : site.host.Actions()) {
    for (const char* kind : {"write: ", "move: ", "copy: ", "mkdir: "}) {
      // Searching backwards from position 0 can match only there, so this is a test for a prefix.
      if (action.rfind(kind, 0) != 0) continue;
      // For an action with an arrow the target is what follows it, 4 being the length of " -> ".
      // Otherwise it is what follows the kind, so for "mkdir: " it starts at 7.
      const std::string target = action.substr(action.find(" -> ") == std::string::npos
                                                   ? std::string(kind).size()
                                                   : action.find(" -> ") + 4);
      EXPECT_EQ(target.rfind(site.paths.work, 0), 0u) << action;
    }
  }
  EXPECT_FALSE(site.host.Exists(site.paths.work));
  ASSERT_TRUE(result.measured.has_value());
  EXPECT_EQ(result.measured->records.at("CONTA"), 3u);
}

TEST(NightRehearsal, AUniqueIndexOverRepeatedKeysThatTheScriptsDropBlocksNamingItsKey) {
  RehearsalSite site;
  site.index_script_output = RehearsalFixture("isql_unique_index_duplicates.txt");
  // Goes with the script's failure above: an index that could not be created is also absent from
  // the next backup. The two signs must come out as one finding, hence the single block expected
  // below.
  site.second_backup = kBackupWithoutTheIndex;
  const RehearsalResult result = site.Rehearse();
  const std::vector<std::string> blocks = site.Lines(result, Level::Blocks);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_TRUE(Contains(blocks[0], "UQ_CONTA_DOC")) << blocks[0];
  // The columns and the count are not in the script's output. They come from LookAnswer's two
  // fixtures, so this shows that the rehearsal asked the copy for them.
  EXPECT_TRUE(Contains(blocks[0], "(CONTA.DOC) tem 2 chave(s) repetida(s)")) << blocks[0];
  EXPECT_FALSE(result.measured.has_value());
  EXPECT_FALSE(site.host.Exists(site.paths.work));
}

TEST(NightRehearsal, AValueThatDoesNotArriveBlocksNamingItsColumn) {
  RehearsalSite site;
  site.firebird3_values = RehearsalSite::Values("124");
  const RehearsalResult result = site.Rehearse();
  const std::vector<std::string> blocks = site.Lines(result, Level::Blocks);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_TRUE(Contains(blocks[0], "CONTA.DOC: os valores diferem entre o 2.1 e o Firebird 3."))
      << blocks[0];
  // ID arrived equal, so naming it would send the reader to the wrong column.
  EXPECT_FALSE(Contains(blocks[0], "CONTA.ID")) << blocks[0];
  EXPECT_FALSE(site.host.Exists(site.paths.work));
}

TEST(NightRehearsal, ARestoreOnFirebird3ThatFailsBlocksInGbaksWords) {
  RehearsalSite site;
  site.restore3_output = RehearsalFixture("gbak_restore_null_in_not_null.txt");
  site.restore3_exit = 1;
  const RehearsalResult result = site.Rehearse();
  const std::vector<std::string> blocks = site.Lines(result, Level::Blocks);
  ASSERT_EQ(blocks.size(), 1u);
  // The sentence starts with the phase that failed and goes on with the known error read from
  // gbak's output.
  EXPECT_TRUE(Contains(blocks[0], "Ensaio: efetuando restore no Firebird 3 falhou: ")) << blocks[0];
  EXPECT_TRUE(Contains(blocks[0], "é NOT NULL, mas há registros com NULL")) << blocks[0];
  EXPECT_FALSE(site.host.Exists(site.paths.work));
}

TEST(NightRehearsal, AVolumeThatCannotHoldTheCopiesBlocksBeforeAnythingIsWritten) {
  struct Case {
    const char* format;
    std::uint64_t free;
    const char* said;
  } cases[] = {
      {"FAT32", 1ull << 40, "formatado em FAT32"},
      {"exFAT", 1ull << 40, "formatado em exFAT"},
      {"NTFS", 10, "O ensaio precisa de "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // A new site for each case, so that the list of started tools begins empty.
    RehearsalSite site;
    site.host.volume_formats["C:\\Dados"] = c.format;
    site.host.free_space["C:\\"] = c.free;
    const RehearsalResult result = site.Rehearse();
    const std::vector<std::string> blocks = site.Lines(result, Level::Blocks);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(Contains(blocks[0], c.said)) << blocks[0];
    EXPECT_TRUE(site.host.started.empty());
    EXPECT_FALSE(site.host.Exists(site.paths.work));
  }
}

// Name and marker are both required. The first folder has both, the customer's has a similar name
// but no marker, and Outra has the marker under another name. Deleting on one sign alone would
// lose one of the last two.
TEST(NightRehearsal, OnlyTheFoldersOfKilledRehearsalsThatHoldTheMarkerAreDeleted) {
  RehearsalSite site;
  site.host.AddDir("C:\\Dados\\Ensaio-01012027-100000");
  site.host.AddDir("C:\\Dados\\Ensaio-do-cliente");
  site.host.AddFile("C:\\Dados\\Ensaio-01012027-100000\\Ensaio.marca");
  site.host.AddFile("C:\\Dados\\Ensaio-01012027-100000\\ENSAIO.FDB", "copy");
  site.host.AddFile("C:\\Dados\\Ensaio-do-cliente\\planilha.xls", "the customer's");
  site.host.AddFile("C:\\Dados\\Outra\\Ensaio.marca");
  EXPECT_EQ(LeftRehearsalFolders(site.host, "C:\\Dados"),
            std::vector<std::string>{"C:\\Dados\\Ensaio-01012027-100000"});
  RemoveLeftRehearsals(site.host, site.ctx.log, "C:\\Dados");
  EXPECT_FALSE(site.host.Exists("C:\\Dados\\Ensaio-01012027-100000"));
  EXPECT_TRUE(site.host.Exists("C:\\Dados\\Ensaio-do-cliente\\planilha.xls"));
  EXPECT_TRUE(site.host.Exists("C:\\Dados\\Outra\\Ensaio.marca"));
}

// The privileges script on the copy keeps every statement but those that set passwords, for
// which the rehearsal makes no security database.
TEST(NightRehearsal, ThePrivilegesOnTheCopyLeaveOutThePasswordChanges) {
  // Keywords match in either case, and a statement is recognised with or without a space before
  // it. Of the spaces around the two dropped statements, one remains before GRANT.
  EXPECT_EQ(WithoutPasswordChanges("CREATE ROLE SUBADMIN; ALTER CURRENT USER SET PASSWORD 'x'; "
                                   "alter current user set password 'y';GRANT USERS TO U;"),
            "CREATE ROLE SUBADMIN; GRANT USERS TO U;");
  // A script made only of password changes becomes empty, with no stray semicolon left.
  EXPECT_EQ(WithoutPasswordChanges("ALTER CURRENT USER SET PASSWORD 'x';"), "");
}

}  // namespace
}  // namespace updater
