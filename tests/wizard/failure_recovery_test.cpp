// The driver's ends of a run whose steps had begun changing the machine: the failure report
// ends with where the original is and how the servers are, or with what could not be undone
// and how to do it by hand (exit status 3); and the next start gives back the site of a run
// that was killed before its menu, with a log of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure.h"
#include "firebird_fake_host.h"
#include "recovery/journal_header.h"
#include "recovery/run_journal.h"
#include "firebird/service_control.h"
#include "funcoes.h"
#include "host/host.h"
#include "text/text_codec.h"
#include "wizard/driver.h"

namespace updater {
namespace {

using testing::FirebirdFakeHost;
using Lines = std::vector<std::string>;

constexpr const char kJournal[] = "C:\\Migracao\\Updater-recuperacao.dat";
constexpr const char kKept[] = "C:\\Dados\\BKP_ORIGINAL_BANCO.FDB";
constexpr const char kEarlierRun[] =
    "Uma execução anterior foi interrompida. Devolvendo o site ao estado anterior…";
constexpr const char kBack[] =
    "O banco de dados original está de volta em C:\\Dados\\BANCO.FDB. O Firebird 2.1 está em "
    "execução.";

/// Option 4 on a 2.1 default-instance site, its stages replaced: the run gets as far as the
/// restore of step 19 (the original kept aside, a restored copy at its path, the 2.1 server
/// stopped) and fails there.
struct FailedRun {
  FirebirdFakeHost host;
  WizardStages stages;

  FailedRun() {
    host.cwd = "C:\\Migracao";
    host.program_path = "C:\\Migracao\\Updater.exe";
    host.AddDir("C:\\Migracao");
    host.AddFile("C:\\Dados\\BANCO.FDB", "the original");
    host.model_services = true;
    host.services.Install("FirebirdGuardianDefaultInstance", true);
    host.input = {"4", "", ""};
    stages.find_install_root = [](Host&) { return std::string("C:\\FB"); };
    stages.app_version = [](Host&) { return std::string("1.2.3.4"); };
    stages.gather_inputs = [](Context& ctx) {
      ctx.state.DatabaseDir = "C:\\Dados";
      ctx.state.DatabaseName = "C:\\Dados\\BANCO.FDB";
      ctx.state.BackupFile = "C:\\Dados\\VG_BACKUP_FILE.FBK";
    };
    stages.load_credentials = [](Context&) {};
    stages.check_before_run = [](Context&) {};
    stages.run_sequence = [this](Context& ctx) {
      LearnServices(ctx.tools, ctx.findings);
      BeginJournal(ctx, false);
      ctx.phase.BeginSteps();
      EXPECT_TRUE(RecordMove(ctx, "C:\\Dados\\BANCO.FDB", kKept));  // as step 18 does
      JournalStep(ctx, 19);
      (void)host.MoveNoReplace("C:\\Dados\\BANCO.FDB", kKept);
      host.AddFile("C:\\Dados\\BANCO.FDB", "half restored");
      host.services.installed["FirebirdGuardianDefaultInstance"].running = false;
      host.services.installed["FirebirdServerDefaultInstance"].running = false;
      throw Failure::Base("Efetuando restore falhou: o gbak terminou com o código 1.");
    };
  }

  int Run() { return RunWizard(host, stages); }

  /// The messages of a log file's entries.
  Lines LogMessages(const std::string& path) const {
    Lines messages;
    const std::string text = codec::Cp1252ToUtf8(host.Content(path));
    for (std::size_t start = 0, end; start < text.size(); start = end + 2) {
      end = text.find("\r\n", start);
      const std::string line = text.substr(start, end - start);
      const bool stamped = line.size() >= 20 && line[2] == '/' && line[19] == ' ';
      messages.push_back(stamped ? line.substr(20) : line);
    }
    return messages;
  }
};

TEST(FailureRecovery, TheReportSaysTheOriginalIsBackAndTheRunEndsWith1) {
  FailedRun run;
  run.host.window_title = "Prompt de Comando";
  EXPECT_EQ(run.Run(), 1);
  // While the site was given back the window said so, then it had its own title back.
  const auto& titles = run.host.titles;
  const auto giving_back = std::find_if(titles.begin(), titles.end(), [](const std::string& t) {
    return t.ends_with(" - Devolvendo o site ao estado anterior");
  });
  ASSERT_NE(giving_back, titles.end());
  EXPECT_EQ(titles.back(), "Prompt de Comando");
  EXPECT_EQ(run.host.Content("C:\\Dados\\BANCO.FDB"), "the original");
  EXPECT_EQ(run.host.Content("C:\\Dados\\FALHA_09032021-140507_BANCO.FDB"), "half restored");
  EXPECT_TRUE(run.host.services.Running("FirebirdGuardianDefaultInstance"));
  EXPECT_FALSE(run.host.Exists(kJournal));
  const Lines tail(run.host.console.end() - 4, run.host.console.end());
  EXPECT_EQ(tail, (Lines{std::string("Exception: Efetuando restore falhou: o gbak terminou com o "
                                     "código 1.\r\n") + kBack,
                         " Log desta execução: C:\\Migracao\\Updater-09032021-140507.log.", "",
                         "Pressione <ENTER> para fechar."}));
  const Lines log = run.LogMessages("C:\\Migracao\\Updater-09032021-140507.log");
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Recuperação: banco de dados original devolvido a C:\\Dados\\BANCO.FDB."),
            log.end());
  EXPECT_EQ(log.back(), kBack);  // the report is the last entry
}

TEST(FailureRecovery, ASiteNotGivenBackEndsWith3AndTheNextStartFinishesTheJob) {
  FailedRun run;
  run.host.HoldOpen(kKept);  // another program holds the original open
  EXPECT_EQ(run.Run(), 3);
  const std::string report = run.host.console.at(run.host.console.size() - 4);
  EXPECT_NE(report.find("\r\nNão foi possível devolver o banco de dados original a "
                        "C:\\Dados\\BANCO.FDB: "),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(std::string("Faça à mão: move \"") + kKept + "\" \"C:\\Dados\\BANCO.FDB\"."),
            std::string::npos)
      << report;
  ASSERT_TRUE(run.host.Exists(kJournal));
  EXPECT_FALSE(run.host.services.Running("FirebirdGuardianDefaultInstance"));

  // Still held at the next start: the manual steps again, exit 3, and no menu. A new state of
  // the journal that a cut left before it replaced the journal goes: the journal is the state.
  const std::string left_new = std::string(kJournal) + ".novo";
  run.host.AddFile(left_new, "versao cortada");
  run.host.console.clear();
  run.host.input = {""};
  EXPECT_EQ(run.Run(), 3);
  EXPECT_EQ(run.host.console.front(), kEarlierRun);
  EXPECT_EQ(run.host.console.back(), "Pressione <ENTER> para fechar.");
  EXPECT_FALSE(run.host.Exists(left_new));
  for (const std::string& line : run.host.console) EXPECT_EQ(line.find("Digite"), std::string::npos);

  // Free at the start after: given back, its own log, then this run's menu.
  run.host.HoldOpen(kKept, false);
  run.host.console.clear();
  run.host.now.second = 9;  // a log of another second
  run.host.input = {"0", ""};
  EXPECT_EQ(run.Run(), 1);  // the menu was answered with no option
  // The start-up recovery names its own log.
  EXPECT_EQ(Lines(run.host.console.begin(), run.host.console.begin() + 4),
            (Lines{kEarlierRun, kBack,
                   " Log desta execução: C:\\Migracao\\Updater-recuperacao-09032021-140509.log.",
                   ""}));
  EXPECT_EQ(run.host.Content("C:\\Dados\\BANCO.FDB"), "the original");
  EXPECT_TRUE(run.host.services.Running("FirebirdGuardianDefaultInstance"));
  EXPECT_FALSE(run.host.Exists(kJournal));
  const Lines log = run.LogMessages("C:\\Migracao\\Updater-recuperacao-09032021-140509.log");
  EXPECT_EQ(log.front(), kEarlierRun);
  EXPECT_EQ(log.back(), kBack);
}

TEST(FailureRecovery, AnUnreadableJournalUndoesNothingUntilItIsRenamed) {
  FailedRun run;
  EXPECT_EQ(run.Run(), 1);  // given back: no journal left
  // The run is killed after step 18 moved the original aside, and its journal is found cut.
  ASSERT_TRUE(run.host.MoveNoReplace("C:\\Dados\\BANCO.FDB", kKept));
  run.host.AddFile("C:\\Dados\\BANCO.FDB", "half restored");
  run.host.AddFile("C:\\Migracao\\Updater-recuperacao-inicio.dat",
                   FormatJournalHeader({"09032021-140507", 4, "C:\\Dados\\BANCO.FDB", "C:\\Migracao"}));
  run.host.AddFile(kJournal, "versao=2\r\ninicio=09032021-140507\r\nopcao=4\r\nbanco=C:\\Da");
  run.host.console.clear();
  run.host.input = {""};
  run.host.now.second = 8;

  EXPECT_EQ(run.Run(), 3);
  EXPECT_EQ(run.host.console.at(0), kEarlierRun);
  EXPECT_EQ(run.host.console.at(1),
            "O diário de recuperação C:\\Migracao\\Updater-recuperacao.dat está ilegível (falta a "
            "última linha, a da soma de verificação); nada foi desfeito.");
  const std::string shown = [&run] {
    std::string all;
    for (const std::string& line : run.host.console) all += line + "\n";
    return all;
  }();
  EXPECT_NE(shown.find("  BANCO.FDB: 13 bytes, gravado em 09/03/2021 14:05:08\n"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("  BKP_ORIGINAL_BANCO.FDB: 12 bytes, gravado em "), std::string::npos) << shown;
  EXPECT_NE(shown.find("ren \"C:\\Migracao\\Updater-recuperacao.dat\" "
                       "\"Updater-recuperacao-09032021-140508.dat\""),
            std::string::npos)
      << shown;
  for (const std::string& line : run.host.console) EXPECT_EQ(line.find("Digite"), std::string::npos);
  // Nothing moved, and the journal stays for support to read.
  EXPECT_EQ(run.host.Content(kKept), "the original");
  EXPECT_EQ(run.host.Content("C:\\Dados\\BANCO.FDB"), "half restored");
  EXPECT_TRUE(run.host.Exists(kJournal));
  // Every start says the same until the technician renames the journal, as it says.
  run.host.console.clear();
  run.host.input = {""};
  EXPECT_EQ(run.Run(), 3);
  EXPECT_EQ(run.host.Content(kKept), "the original");

  ASSERT_TRUE(run.host.MoveNoReplace(kJournal, "C:\\Migracao\\Updater-recuperacao-09032021-140508.dat"));
  run.host.console.clear();
  run.host.input = {"0", ""};
  EXPECT_EQ(run.Run(), 1);  // the menu, answered with no option
  EXPECT_NE(run.host.console.front(), kEarlierRun);
}

TEST(FailureRecovery, AJournalMarkedFinishedIsDeletedAndNothingIsGivenBack) {
  FailedRun run;
  // What a successful run that could not delete its journal leaves: the site migrated.
  ASSERT_TRUE(run.host.MoveNoReplace("C:\\Dados\\BANCO.FDB", kKept));
  run.host.AddFile("C:\\Dados\\BANCO.FDB", "converted");
  RunJournal ended;
  ended.started = "09032021-140507";
  ended.option = 4;
  ended.database = "C:\\Dados\\BANCO.FDB";
  ended.saved_database = kKept;
  ended.backup = "C:\\Dados\\VG_BACKUP_FILE.FBK";
  ended.install_root = "C:\\FB";
  ended.step = 60;
  ended.facts.push_back({JournalFact::Kind::FileMoved, ended.database, kKept,
                         *run.host.IdentifyFile(kKept), std::nullopt, std::nullopt});
  ended.finished = true;
  run.host.AddFile(kJournal, FormatJournal(ended));
  run.host.input = {"0", ""};

  EXPECT_EQ(run.Run(), 1);  // the menu, answered with no option
  EXPECT_NE(run.host.console.front(), kEarlierRun);
  EXPECT_FALSE(run.host.Exists(kJournal));
  EXPECT_EQ(run.host.Content("C:\\Dados\\BANCO.FDB"), "converted");
  EXPECT_EQ(run.host.Content(kKept), "the original");
}

}  // namespace
}  // namespace updater
