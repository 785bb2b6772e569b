// A run that stops once its steps have begun, and the site given back: the run fails right
// before each step that changes the machine (its journal write fails there), on sites with and
// without Firebird 1.5 and with Firebird 3 running or absent, and the failure path's recovery
// must leave the database folder and the servers as they were, ready for a second run.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "firebird_fake_host.h"
#include "migration_site.h"
#include "recovery/run_journal.h"
#include "run/run_sequence.h"
#include "recovery/site_recovery.h"
#include "recovery/checksummed_lines.h"
#include "recovery/unreadable_journal.h"
#include "funcoes.h"

namespace updater {
namespace {

using testing::FakeChild;
using testing::FakeHost;
using testing::FirebirdFakeHost;
using testing::LayOutMigrationSite;
using testing::PrepareMigrationRun;
using testing::StartedTool;
using Strings = std::vector<std::string>;

const std::string kRoot = "C:\\FB";
const std::string kJournal = "C:\\Migracao\\Updater-recuperacao.dat";
// Each state of the journal is written here first, then replaces the journal.
const std::string kNewJournal = kJournal + ".novo";
const std::string kFb3Conf = kRoot + "\\Firebird_3_0\\databases.conf";
const std::string kBackupListing =
    "gbak:    writing data for table CIDADE\r\ngbak:2 records written\r\n";
const std::string kRestoreListing =
    "gbak:restoring data for table CIDADE\r\ngbak:   2 records restored\r\n";
// The names of the 2.1 and 1.5 servers on each kind of site.
const Strings kNames21 = {"FirebirdGuardianFirebird_2_1", "FirebirdServerFirebird_2_1",
                          "FirebirdGuardianDefaultInstance", "FirebirdServerDefaultInstance"};
const Strings kNames21Beside15 = {"FirebirdGuardianFirebird_2_1", "FirebirdServerFirebird_2_1"};
const Strings kNames15 = {"FirebirdGuardianDefaultInstance", "FirebirdServerDefaultInstance"};

/// A journal's text read back; the test fails when it cannot be.
RunJournal Journal(const std::string& text) {
  JournalReading reading = ReadJournalText(text);
  EXPECT_TRUE(reading.journal) << reading.unreadable;
  return reading.journal ? *reading.journal : RunJournal();
}

enum class Firebird3 { Absent, Stopped, Running };

struct SiteKind {
  bool firebird15;
  Firebird3 firebird3;
};

/// A site in memory whose tools leave the files a real one would: gbak writes its backup and
/// its restores, IBEScript and ZuZudu their scripts.
struct Site {
  FirebirdFakeHost host;
  Context ctx{host};
  SiteKind kind;
  std::string journal_at_failure;  // the journal as the failure path found it

  explicit Site(SiteKind k) : kind(k) {
    LayOutMigrationSite(host, kRoot);
    host.AddFile("C:\\Dados\\LEIA.TXT", "a file of the site");
    host.model_services = true;
    if (kind.firebird15) {
      host.AddDir(kRoot + "\\Firebird_1_5\\bin");
      host.services.Install("FirebirdGuardianDefaultInstance", true);
      host.services.Install("FirebirdGuardianFirebird_2_1", true);
    } else {
      host.services.Install("FirebirdGuardianDefaultInstance", true);
    }
    if (kind.firebird3 != Firebird3::Absent) {
      host.AddFile(kFb3Conf, "the site's aliases\r\n");
      host.services.Install("FirebirdServerFirebird_3", kind.firebird3 == Firebird3::Running);
    }
    host.on_run = [this](const StartedTool& tool) {
      FakeChild child;
      auto produces = [&](bool when, std::string file, std::string bytes = "") {
        if (when) child.effect = [this, file, bytes] { host.AddFile(file, bytes); };
      };
      const bool backup = tool.Is("gbak.exe") && tool.Has("-b");
      const bool restore = tool.Is("gbak.exe") && tool.Has("-c");
      produces(tool.Is("IBEScript.exe") && tool.Has("Comando_metadata_original.sql"),
               "C:\\Migracao\\metadata_original.sql");
      produces(tool.Is("IBEScript.exe") && tool.Has("Comando_metadata_modificado.sql"),
               "C:\\Migracao\\metadata_modificado.sql");
      produces(tool.Is("ZuZudu.exe"), "C:\\Migracao\\ScriptRecriarIndices.sql");
      produces(backup, "C:\\Dados\\VG_BACKUP_FILE.FBK", "backup");
      produces(restore && tool.kit == "Firebird_2_1", "C:\\Dados\\BANCO.FDB", "restored");
      produces(restore && tool.kit == "Firebird_3_0", "C:\\Dados\\V3_BANCO.FDB", "on Firebird 3");
      if (backup) child.chunks = {kBackupListing};
      if (restore) child.chunks = {kRestoreListing};
      return child;
    };
    PrepareRun(4);
  }

  void PrepareRun(int option) {
    PrepareMigrationRun(ctx, kRoot, option);
    ctx.findings = RunFindings();
    ctx.journal.reset();
  }

  /// Whether each server runs: the 2.1 one under any of its names, the 1.5 one, Firebird 3.
  std::map<std::string, bool> Servers() const {
    std::map<std::string, bool> running;
    for (const std::string& name : kind.firebird15 ? kNames21Beside15 : kNames21)
      running["2.1"] = running["2.1"] || host.services.Running(name);
    if (kind.firebird15)
      for (const std::string& name : kNames15)
        running["1.5"] = running["1.5"] || host.services.Running(name);
    running["3"] = host.services.Running("FirebirdServerFirebird_3");
    return running;
  }

  /// The database folder without the files this run's recovery kept aside as FALHA_.
  std::map<std::string, std::string> FolderWithoutKeptFiles() const {
    std::map<std::string, std::string> files = Folder();
    std::erase_if(files, [](const auto& file) {
      return file.first.rfind("C:\\Dados\\FALHA_09032021-140507_", 0) == 0;
    });
    return files;
  }

  /// The database folder: each file with its bytes.
  std::map<std::string, std::string> Folder() const {
    std::map<std::string, std::string> files;
    for (const std::string& path : host.Entries())
      if (path.rfind("C:\\Dados\\", 0) == 0) files[path] = host.Content(path);
    return files;
  }

  /// The run of `option` stopped right before `step` (its journal entry cannot be written),
  /// the site left as it is then: what a killed run leaves to the next start.
  void StopBefore(int option, int step) {
    PrepareRun(option);
    host.before_write = [step](const std::string& path, const std::string& bytes) {
      if (path == kNewJournal && bytes.find("passo=" + std::to_string(step) + "\r\n") != std::string::npos)
        throw Failure("EWriteError", "the disk is full");
    };
    EXPECT_THROW(RunSequence(ctx), Failure) << "the run did not stop before step " << step;
    host.before_write = nullptr;
  }

  /// The run of `option` that fails right before `step` (its journal entry cannot be written),
  /// then the failure path's recovery; gives what the recovery reports.
  SiteGivenBack FailBefore(int option, int step) {
    PrepareRun(option);
    host.before_write = [step](const std::string& path, const std::string& bytes) {
      if (path == kNewJournal && bytes.find("passo=" + std::to_string(step) + "\r\n") != std::string::npos)
        throw Failure("EWriteError", "the disk is full");
    };
    try {
      RunSequence(ctx);
      ADD_FAILURE() << "the run did not stop before step " << step;
    } catch (const Failure&) {
    }
    host.before_write = nullptr;
    journal_at_failure = FormatJournal(*ctx.journal);
    return GiveSiteBack(ctx);
  }
};

/// The steps of `option` before which the run writes its journal.
std::vector<int> JournalledSteps(int option, SiteKind kind) {
  Site site(kind);
  site.PrepareRun(option);
  std::vector<int> steps;
  site.host.before_write = [&steps](const std::string& path, const std::string& bytes) {
    const std::size_t at = bytes.find("passo=");
    if (path == kNewJournal && at != std::string::npos) {
      const int step = std::stoi(bytes.substr(at + 6));
      if (step > 0) steps.push_back(step);
    }
  };
  RunSequence(site.ctx);
  return steps;
}

TEST(SiteRecovery, EachStateOfTheJournalReplacesTheLastOneWhole) {
  // Every state goes to a new file beside the journal and then takes its place in one step.
  Site site(SiteKind{false, Firebird3::Absent});
  site.PrepareRun(4);
  RunSequence(site.ctx);
  std::size_t written = 0, replaced = 0;
  for (const std::string& action : site.host.journal) {
    if (action == "write: " + kJournal) ADD_FAILURE() << "the journal was rewritten in place";
    if (action == "write: " + kNewJournal) ++written;
    if (action == "move-replace: " + kNewJournal + " -> " + kJournal) ++replaced;
  }
  EXPECT_GT(written, 10u);
  EXPECT_EQ(replaced, written);
  EXPECT_FALSE(site.host.Exists(kNewJournal));

  // Held by another program for longer than the retries: the step that wanted the new state
  // does not begin, and the journal on disk is the state before it.
  Site held(SiteKind{false, Firebird3::Absent});
  held.PrepareRun(4);
  std::string before_18;
  held.host.before_write = [&](const std::string& path, const std::string& bytes) {
    if (path == kNewJournal && bytes.find("passo=18\r\n") != std::string::npos) {
      before_18 = held.host.Content(kJournal);
      held.host.HoldOpen(kJournal);
    }
  };
  try {
    RunSequence(held.ctx);
    ADD_FAILURE() << "the run went on";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.message().rfind("Não foi possível gravar o diário de recuperação " + kJournal +
                                          " (",
                                      0),
              0u)
        << failure.message();
  }
  held.host.HoldOpen(kJournal, false);
  EXPECT_EQ(held.host.Content(kJournal), before_18);
  EXPECT_FALSE(held.host.Exists(kNewJournal));
  EXPECT_TRUE(held.host.Exists("C:\\Dados\\BANCO.FDB"));  // step 18 did not move it
  const auto retries = std::count(held.host.journal.begin(), held.host.journal.end(),
                                  "move-replace: " + kNewJournal + " -> " + kJournal);
  EXPECT_GT(retries, 1);
}

TEST(SiteRecovery, AFailureBeforeAnyStepLeavesTheSiteAsItWasAndASecondRunSucceeds) {
  for (int option : {1, 2, 4}) {
    // Option 2 restores on a Firebird 3 that is there already; options 1 and 4 install it.
    const Firebird3 other = option == 2 ? Firebird3::Stopped : Firebird3::Absent;
    for (SiteKind kind : {SiteKind{false, other}, SiteKind{false, Firebird3::Running},
                          SiteKind{true, other}, SiteKind{true, Firebird3::Running}}) {
      const std::vector<int> steps = JournalledSteps(option, kind);
      ASSERT_FALSE(steps.empty());
      for (int step : steps) {
        SCOPED_TRACE("option " + std::to_string(option) + (kind.firebird15 ? ", 1.5" : "") +
                     (kind.firebird3 == Firebird3::Running ? ", 3 running"
                      : kind.firebird3 == Firebird3::Stopped ? ", 3 stopped" : ", no 3") +
                     ", before step " +
                     std::to_string(step));
        Site site(kind);
        const auto folder = site.Folder();
        const auto servers = site.Servers();

        const SiteGivenBack back = site.FailBefore(option, step);

        EXPECT_TRUE(back.complete) << (back.report.empty() ? "" : back.report.back());
        const auto after = site.FolderWithoutKeptFiles();
        EXPECT_EQ(after, folder);
        EXPECT_EQ(site.Servers(), servers);
        EXPECT_FALSE(site.host.Exists(kJournal));
        if (kind.firebird3 != Firebird3::Absent) {
          EXPECT_EQ(site.host.Content(kFb3Conf), "the site's aliases\r\n");
        } else if (option != 1) {
          EXPECT_FALSE(site.host.Exists(kFb3Conf));
        }
        const Strings expected_report =
            option == 1 ? Strings{"O Firebird 2.1 e o Firebird 3 estão como estavam antes da execução."}
                        : Strings{"O banco de dados original está de volta em C:\\Dados\\BANCO.FDB. "
                                  "O Firebird 2.1 está em execução."};
        EXPECT_EQ(back.report, expected_report);

        site.PrepareRun(option);  // the same site, nothing moved by hand
        EXPECT_NO_THROW(RunSequence(site.ctx));
        EXPECT_FALSE(site.host.Exists(kJournal));
      }
    }
  }
}

TEST(SiteRecovery, CtrlCMarkedDuringAStepStopsTheRunBeforeTheNext) {
  Site site({false, Firebird3::Absent});
  // Ctrl+C while step 18 moves the original aside: the move is done, the restore never starts.
  site.host.before_write = [&site](const std::string& path, const std::string& bytes) {
    if (path == kNewJournal && bytes.find("passo=18\r\n") != std::string::npos)
      site.ctx.phase.MarkInterrupted();
  };
  EXPECT_THROW(RunSequence(site.ctx), RunInterrupted);
  EXPECT_TRUE(site.host.Exists("C:\\Dados\\BKP_ORIGINAL_BANCO.FDB"));
  for (const std::string& action : site.host.Actions())
    EXPECT_EQ(action.find("gbak.exe\" -c"), std::string::npos) << action;
  EXPECT_EQ(site.ctx.journal->step, 18);
}

TEST(SiteRecovery, ServicesWhoseStateWasNeverLearnedAreLeftAsTheyAre) {
  Site site({false, Firebird3::Running});  // the queries before step 1 could not be run
  site.ctx.journal = Journal(FormatJournal([] {
    RunJournal j;
    j.started = "09032021-140507";
    j.option = 4;
    j.database = "C:\\Dados\\BANCO.FDB";
    j.saved_database = "C:\\Dados\\BKP_ORIGINAL_BANCO.FDB";
    j.backup = "C:\\Dados\\VG_BACKUP_FILE.FBK";
    j.install_root = kRoot;
    j.step = 46;
    return j;
  }()));
  EXPECT_TRUE(GiveSiteBack(site.ctx).complete);
  EXPECT_TRUE(site.host.services.Running("FirebirdServerFirebird_3"));
  EXPECT_TRUE(site.host.services.Running("FirebirdGuardianDefaultInstance"));
}

TEST(SiteRecovery, ACtrlCThatEndsOneOfItsToolsDoesNotStopIt) {
  Site site({false, Firebird3::Absent});
  ASSERT_TRUE(site.FailBefore(4, 20).complete);
  // The 2.1 server stopped again, and the console's Ctrl+C ends the recovery's first start.
  site.host.services.installed["FirebirdGuardianDefaultInstance"].running = false;
  site.host.services.installed["FirebirdServerDefaultInstance"].running = false;
  site.host.model_services = false;
  int starts = 0;
  site.host.on_run = [&site, &starts](const StartedTool& tool) {
    if (tool.Is("sc.exe") && tool.Has("start") && ++starts == 1) {
      FakeChild ended;
      ended.exit_code = 0xC000013A;
      return ended;
    }
    return site.host.services.Run(tool);
  };
  site.ctx.journal = Journal(site.journal_at_failure);

  EXPECT_TRUE(GiveSiteBack(site.ctx).complete);
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(site.host.services.Running("FirebirdGuardianDefaultInstance"));
}

TEST(SiteRecovery, RunTwiceItChangesNothingTheSecondTime) {
  Site site({true, Firebird3::Running});
  ASSERT_TRUE(site.FailBefore(4, 53).complete);
  ASSERT_TRUE(site.host.Exists("C:\\Dados\\FALHA_09032021-140507_BANCO.FDB"));
  const auto folder = site.Folder();
  const auto servers = site.Servers();
  site.host.journal.clear();
  site.ctx.log.Begin();

  site.ctx.journal = Journal(site.journal_at_failure);
  const SiteGivenBack again = GiveSiteBack(site.ctx);

  EXPECT_TRUE(again.complete);
  EXPECT_EQ(site.Folder(), folder);
  EXPECT_EQ(site.Servers(), servers);
  for (const std::string& action : site.host.Actions()) {  // it only looks
    // Besides its looks, only the journal's own files: marked finished, then deleted.
    const bool looks = action.rfind("run(0): sc.exe query ", 0) == 0 || action == "wait" ||
                       action.rfind("read: ", 0) == 0 ||
                       action.find(" C:\\Migracao\\Updater-recuperacao") != std::string::npos;
    EXPECT_TRUE(looks) << action;
  }
  EXPECT_EQ(site.ctx.log.Entries().back(), "09/03/2021 14:05:07 Recuperação: nada a desfazer.");
}

TEST(SiteRecovery, AnUndoThatFailsKeepsTheJournalAndSaysWhatToDoByHand) {
  Site site({false, Firebird3::Absent});
  site.PrepareRun(4);
  // The original, kept aside at step 18, is held open by another program.
  site.host.on_run = [&site, tools = site.host.on_run](const StartedTool& tool) {
    if (tool.Is("gbak.exe") && tool.kit == "Firebird_2_1" && tool.Has("-c"))
      site.host.HoldOpen("C:\\Dados\\BKP_ORIGINAL_BANCO.FDB");
    return tools(tool);
  };
  site.host.system_messages[32] =
      "O arquivo já está sendo usado por outro processo.\r\n";
  const SiteGivenBack back = site.FailBefore(4, 20);

  EXPECT_FALSE(back.complete);
  EXPECT_EQ(back.report,
            (Strings{"Não foi possível devolver o banco de dados original a C:\\Dados\\BANCO.FDB: O "
                     "arquivo já está sendo usado por outro processo. Faça à mão: move "
                     "\"C:\\Dados\\BKP_ORIGINAL_BANCO.FDB\" \"C:\\Dados\\BANCO.FDB\".",
                     "Não foi possível iniciar o serviço FirebirdGuardianDefaultInstance: o banco "
                     "de dados original não voltou a C:\\Dados\\BANCO.FDB (inicie-o depois "
                     "disso). Faça à mão: sc.exe start FirebirdGuardianDefaultInstance.",
                     "Feito isso, execute o Updater novamente: ele confere o site outra vez e "
                     "termina o que faltar. Se o site já foi posto em ordem de outro modo, "
                     "renomeie o diário para que o Updater comece normalmente: ren "
                     "\"C:\\Migracao\\Updater-recuperacao.dat\" "
                     "\"Updater-recuperacao-09032021-140507.dat\"."}));
  // The restored copy went aside first; the 2.1 server does not serve it.
  EXPECT_TRUE(site.host.Exists("C:\\Dados\\FALHA_09032021-140507_BANCO.FDB"));
  EXPECT_FALSE(site.host.Exists("C:\\Dados\\BANCO.FDB"));
  EXPECT_FALSE(site.Servers().at("2.1"));
  // The journal stays, marked with what is left, for the next start.
  const RunJournal kept = Journal(site.host.Content(kJournal));
  EXPECT_EQ(kept.pending, Strings(back.report.begin(), back.report.end() - 1));
  EXPECT_EQ(kept.step, 20);

  // Once the file is free, the next start finishes the job from the journal on disk.
  site.host.HoldOpen("C:\\Dados\\BKP_ORIGINAL_BANCO.FDB", false);
  site.ctx.journal = ReadJournal(site.host, "C:\\Migracao")->journal;
  const SiteGivenBack finished = GiveSiteBack(site.ctx);
  EXPECT_TRUE(finished.complete);
  EXPECT_EQ(site.host.Content("C:\\Dados\\BANCO.FDB"), "database");
  EXPECT_TRUE(site.Servers().at("2.1"));
  EXPECT_FALSE(site.host.Exists(kJournal));
}

TEST(SiteRecovery, TheOriginalIsKnownByItsIdentityNotByTheFileAtItsName) {
  const std::string database = "C:\\Dados\\BANCO.FDB", kept = "C:\\Dados\\BKP_ORIGINAL_BANCO.FDB";
  const std::string lost =
      "O banco de dados original (8 bytes, gravado em 09/03/2021 14:05:07) não está em " + database +
      " nem em " + kept + "; o arquivo em " + database + " é uma cópia desta execução. O Firebird "
      "2.1 não foi iniciado.";
  struct Case {
    const char* what;
    std::function<void(FakeHost&)> by_hand;  // what the technician did before the next start
    bool original_back;
  };
  const Case cases[] = {
      {"left alone", [](FakeHost&) {}, true},
      {"the original renamed",
       [&](FakeHost& host) { ASSERT_TRUE(host.MoveNoReplace(kept, "C:\\Dados\\GUARDADO.FDB")); },
       false},
      {"the original deleted", [&](FakeHost& host) { ASSERT_TRUE(host.RemoveFile(kept)); }, false},
      {"the run's copy put under the kept name",
       [&](FakeHost& host) {
         ASSERT_TRUE(host.RemoveFile(kept));
         ASSERT_TRUE(host.CopyReplacing(database, kept));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site({false, Firebird3::Absent});
    const auto folder = site.Folder();
    site.StopBefore(4, 20);  // the original aside, the restored copy at its path
    c.by_hand(site.host);
    const std::string copy = site.host.Content(database);
    site.ctx.journal = ReadJournal(site.host, "C:\\Migracao")->journal;

    const SiteGivenBack back = GiveSiteBack(site.ctx);

    EXPECT_EQ(back.complete, c.original_back);
    EXPECT_EQ(site.Servers().at("2.1"), c.original_back);
    if (c.original_back) {
      EXPECT_EQ(site.host.Content(database), "database");
      continue;
    }
    ASSERT_FALSE(back.report.empty());
    EXPECT_EQ(back.report.front(), lost);
    EXPECT_EQ(site.host.Content(database), copy);  // the copy is not moved: support compares
    EXPECT_TRUE(site.host.Exists(kJournal));
  }

  // Put back under the kept name, the original is found at the next start.
  Site site({false, Firebird3::Absent});
  const auto folder = site.Folder();
  site.StopBefore(4, 20);
  ASSERT_TRUE(site.host.MoveNoReplace(kept, "C:\\Dados\\GUARDADO.FDB"));
  site.ctx.journal = ReadJournal(site.host, "C:\\Migracao")->journal;
  ASSERT_FALSE(GiveSiteBack(site.ctx).complete);
  ASSERT_TRUE(site.host.MoveNoReplace("C:\\Dados\\GUARDADO.FDB", kept));
  site.ctx.journal = ReadJournal(site.host, "C:\\Migracao")->journal;
  EXPECT_TRUE(GiveSiteBack(site.ctx).complete);
  EXPECT_EQ(site.host.Content(database), "database");
  EXPECT_TRUE(site.Servers().at("2.1"));
}

TEST(SiteRecovery, AKeptNameThatIsTakenGetsANumber) {
  Site site({false, Firebird3::Absent});
  site.host.AddFile("C:\\Dados\\FALHA_09032021-140507_BANCO.FDB", "kept by hand");
  site.host.AddFile("C:\\Dados\\FALHA_09032021-140507_BANCO (2).FDB", "kept by hand too");
  ASSERT_TRUE(site.FailBefore(4, 20).complete);
  EXPECT_EQ(site.host.Content("C:\\Dados\\FALHA_09032021-140507_BANCO.FDB"), "kept by hand");
  EXPECT_EQ(site.host.Content("C:\\Dados\\FALHA_09032021-140507_BANCO (3).FDB"), "restored");
  EXPECT_EQ(site.host.Content("C:\\Dados\\BANCO.FDB"), "database");
}

TEST(SiteRecovery, AKitFolderTheRunMadeGoesAsideUnlessItsServiceWasRegistered) {
  const std::string kit = kRoot + "\\Firebird_3_0";
  const std::string aside = kRoot + "\\FALHA_09032021-140507_Firebird_3_0";
  {  // the package unpacked and firebird.conf in place, the service not registered yet
    Site site({false, Firebird3::Absent});
    ASSERT_TRUE(site.FailBefore(1, 44).complete);
    EXPECT_FALSE(site.host.Exists(kit));
    EXPECT_TRUE(site.host.IsDir(aside));
    EXPECT_TRUE(site.host.Exists(aside + "\\firebird.conf")) << "the folder goes whole";
  }
  {  // registered: the service points into it
    Site site({false, Firebird3::Absent});
    ASSERT_TRUE(site.FailBefore(1, 46).complete);
    EXPECT_TRUE(site.host.IsDir(kit));
    EXPECT_FALSE(site.host.Exists(aside));
  }
}

/// The journal as the version before this one wrote it: no version line, no checksum, no facts.
std::string InFormerFormat(const RunJournal& j) {
  std::string text;
  auto line = [&text](const std::string& key, const std::string& value) {
    text += key + "=" + value + "\r\n";
  };
  line("inicio", j.started);
  line("opcao", std::to_string(j.option));
  line("banco", j.database);
  line("banco_guardado", j.saved_database);
  line("backup", j.backup);
  line("raiz", j.install_root);
  line("firebird15", j.firebird15 ? "sim" : "nao");
  for (const auto& [name, state] : j.services_before)
    line("servico." + name, ServiceStateWord(state));
  line("passo", std::to_string(j.step));
  line("databases.conf", "nao_alterado");
  return text;
}

TEST(SiteRecovery, AJournalOfTheVersionBeforeIsRecoveredByItsStep) {
  for (int step : {17, 19, 20, 24, 40, 51}) {
    SCOPED_TRACE("before step " + std::to_string(step));
    Site site({false, Firebird3::Absent});
    const auto folder = site.Folder();
    site.StopBefore(4, step);
    RunJournal former = *site.ctx.journal;
    former.step = step - 1;  // the last step begun
    site.host.AddFile(kJournal, InFormerFormat(former));
    const std::optional<JournalReading> reading = ReadJournal(site.host, "C:\\Migracao");
    ASSERT_TRUE(reading && reading->journal) << (reading ? reading->unreadable : "no journal");
    EXPECT_EQ(reading->journal->version, 1);
    site.ctx.journal = reading->journal;

    EXPECT_TRUE(GiveSiteBack(site.ctx).complete);
    const auto after = site.FolderWithoutKeptFiles();
    EXPECT_EQ(after, folder);
    EXPECT_TRUE(site.Servers().at("2.1"));
  }
}

/// A journal's bytes damaged as a cut, a disk or an editor leaves them.
enum class Damage { Empty, Zeros, Checksum, Utf16, MissingField };

std::string Damaged(const std::string& bytes, Damage damage) {
  switch (damage) {
    case Damage::Empty: return "";
    case Damage::Zeros: return std::string(bytes.size(), '\0');
    case Damage::Checksum: {
      std::string changed = bytes;
      changed[changed.find("passo=") + 6] ^= 1;  // one digit of the step
      return changed;
    }
    case Damage::Utf16: {  // saved again by Notepad as "Unicode"
      std::string wide = "\xFF\xFE";
      for (char c : bytes) wide += std::string{c, '\0'};
      return wide;
    }
    case Damage::MissingField: {  // a checksum that holds over a journal without its step
      const std::size_t at = bytes.find("passo=");
      std::string body = bytes.substr(0, bytes.rfind("crc="));
      body.erase(at, body.find("\r\n", at) + 2 - at);
      return WithChecksum(body);
    }
  }
  return bytes;
}

TEST(SiteRecovery, ACutAtAnyWriteOfTheJournalLeadsToTheRightStart) {
  struct PowerCut {};
  int writes = 0;
  {
    Site site({false, Firebird3::Absent});
    site.host.before_write = [&writes](const std::string& path, const std::string&) {
      if (path == kNewJournal) ++writes;
    };
    RunSequence(site.ctx);
  }
  ASSERT_GT(writes, 40);
  for (int cut = 1; cut <= writes; ++cut) {
    // The new state is cut while written (the file beside the journal empty or zeros) or whole
    // but not in place yet: the start deletes it and recovers the state before.
    for (const char* left : {"", "zeros", "whole"}) {
      SCOPED_TRACE("write " + std::to_string(cut) + ", new state " + (*left ? left : "empty"));
      Site site({false, Firebird3::Absent});
      const auto folder = site.Folder();
      const auto servers = site.Servers();
      int seen = 0;
      std::string fresh;
      site.host.before_write = [&](const std::string& path, const std::string& bytes) {
        if (path == kNewJournal && ++seen == cut) {
          fresh = bytes;
          throw PowerCut{};
        }
      };
      EXPECT_THROW(RunSequence(site.ctx), PowerCut);
      site.host.before_write = nullptr;
      const std::string l = left;
      site.host.AddFile(kNewJournal, l == "whole" ? fresh : l == "zeros" ? std::string(fresh.size(), '\0') : "");

      RemoveLeftNewJournal(site.host, "C:\\Migracao");
      EXPECT_FALSE(site.host.Exists(kNewJournal));
      const std::optional<JournalReading> reading = ReadJournal(site.host, "C:\\Migracao");
      if (cut == 1) {  // cut before the first journal: nothing had changed
        EXPECT_FALSE(reading);
        EXPECT_FALSE(site.host.Exists("C:\\Migracao\\Updater-recuperacao-inicio.dat"));
        EXPECT_EQ(site.Folder(), folder);
        continue;
      }
      ASSERT_TRUE(reading && reading->journal) << (reading ? reading->unreadable : "no journal");
      site.ctx.journal = reading->journal;
      EXPECT_TRUE(GiveSiteBack(site.ctx).complete);
      const auto after = site.FolderWithoutKeptFiles();
      EXPECT_EQ(after, folder);
      EXPECT_EQ(site.Servers(), servers);
    }
    if (cut == 1) continue;
    // The journal itself damaged: nothing is undone, and the report shows what is on disk.
    for (Damage damage : {Damage::Empty, Damage::Zeros, Damage::Checksum, Damage::Utf16,
                          Damage::MissingField}) {
      SCOPED_TRACE("write " + std::to_string(cut) + ", journal damaged " +
                   std::to_string(static_cast<int>(damage)));
      Site site({false, Firebird3::Absent});
      int seen = 0;
      site.host.before_write = [&](const std::string& path, const std::string&) {
        if (path == kNewJournal && ++seen == cut) throw PowerCut{};
      };
      EXPECT_THROW(RunSequence(site.ctx), PowerCut);
      site.host.before_write = nullptr;
      site.host.AddFile(kJournal, Damaged(site.host.Content(kJournal), damage));
      const auto folder = site.Folder();

      RemoveLeftNewJournal(site.host, "C:\\Migracao");
      const std::optional<JournalReading> reading = ReadJournal(site.host, "C:\\Migracao");
      ASSERT_TRUE(reading);
      EXPECT_FALSE(reading->journal);
      const std::vector<std::string> report =
          UnreadableJournalReport(site.host, "C:\\Migracao", reading->unreadable);
      EXPECT_EQ(report.front().rfind("O diário de recuperação " + kJournal + " está ilegível (", 0), 0u);
      const bool kept = site.host.Exists("C:\\Dados\\BKP_ORIGINAL_BANCO.FDB");
      const bool listed = std::any_of(report.begin(), report.end(), [](const std::string& line) {
        return line.rfind("  BKP_ORIGINAL_BANCO.FDB: ", 0) == 0;
      });
      EXPECT_EQ(listed, kept);
      EXPECT_EQ(site.Folder(), folder);
      EXPECT_TRUE(site.host.Exists(kJournal));
    }
  }
}

TEST(SiteRecovery, AJournalThatCannotBeDeletedAtTheEndSaysItsRunEnded) {
  // An antivirus keeps the journal from being deleted once the run has ended well: it says so,
  // and the next start gives nothing back.
  Site site({false, Firebird3::Absent});
  site.host.DenyDelete(kJournal);
  RunSequence(site.ctx);
  ASSERT_TRUE(site.host.Exists(kJournal));
  const std::optional<JournalReading> left = ReadJournal(site.host, "C:\\Migracao");
  ASSERT_TRUE(left && left->journal) << (left ? left->unreadable : "no journal");
  EXPECT_TRUE(left->journal->finished);
  EXPECT_EQ(site.ctx.findings.warnings, 0);

  // Held, so that neither its mark nor its deletion can be made: the run warns.
  Site held({false, Firebird3::Absent});
  held.host.before_write = [&held](const std::string& path, const std::string& bytes) {
    if (path == kNewJournal && bytes.find("concluida=sim") != std::string::npos)
      held.host.HoldOpen(kJournal);
  };
  RunSequence(held.ctx);
  EXPECT_EQ(held.ctx.findings.warnings, 1);
  const std::vector<std::string>& entries = held.ctx.log.Entries();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const std::string& entry) {
    return entry.find("Aviso: apagando o diário de recuperação " + kJournal +
                      ": o arquivo ficou e a próxima execução devolveria o site ao estado "
                      "anterior; apague-o antes de executar o Updater de novo") !=
           std::string::npos;
  }));
}

}  // namespace
}  // namespace updater
