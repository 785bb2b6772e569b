// Starts without administrator rights: those that would change the services (options 1, 2 and
// 4, and the recovery of an earlier run's journal) are refused before anything changes, through
// the failure path; option 3 and the site check go on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_host.h"
#include "wizard/driver.h"

namespace updater {
namespace {

using testing::FakeHost;
using Lines = std::vector<std::string>;

constexpr const char kRefusal[] =
    "Exception: Execute o Updater como administrador (botão direito, \"Executar como "
    "administrador\"). Nada foi alterado.";
constexpr const char kJournal[] = "C:\\Kit\\Updater-recuperacao.dat";
constexpr const char kNewJournal[] = "C:\\Kit\\Updater-recuperacao.dat.novo";
constexpr const char kLog[] = "C:\\Kit\\Updater-09032021-140507.log";

TEST(AdministratorRights, WithoutThemWhatChangesTheServicesIsRefusedBeforeAnythingChanges) {
  struct Case {
    const char* what;
    Lines args;
    Lines typed;
    bool journal;  // an earlier run's journal is beside the program
    bool refused;
  };
  const Case cases[] = {
      {"option 1", {}, {"1", ""}, false, true},
      {"option 2", {}, {"2", "", ""}, false, true},
      {"option 4", {}, {"4", "", ""}, false, true},
      {"the FIREBIRD start (option 1)", {"FIREBIRD"}, {"", ""}, false, true},
      {"a start that finds a journal, before its menu", {}, {"3", "", ""}, true, true},
      {"option 3", {}, {"3", "", ""}, false, false},
      {"the site check", {"/verificar"}, {"", "", ""}, false, false},
      {"the site check with a journal", {"/VERIFICAR"}, {"", "", ""}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    host.runs_elevated = false;
    host.args = c.args;
    host.input = c.typed;
    if (c.journal) {
      host.AddFile(kJournal, "passo=19\n");
      host.AddFile(kNewJournal, "passo=20\n");
    }
    WizardStages stages;
    stages.find_install_root = [](Host&) { return std::string("C:\\FB"); };
    stages.app_version = [](Host&) { return std::string("1.2.3.4"); };
    bool stages_ran = false;
    stages.gather_inputs = [&stages_ran](Context&) { stages_ran = true; };
    stages.load_credentials = [](Context&) {};
    stages.check_before_run = [](Context&) {};
    stages.run_sequence = [](Context&) {};

    const int status = RunWizard(host, stages);

    const bool shown_refusal =
        std::find(host.console.begin(), host.console.end(), kRefusal) != host.console.end();
    EXPECT_EQ(shown_refusal, c.refused);
    if (c.refused) {
      EXPECT_EQ(status, 1);
      EXPECT_FALSE(stages_ran);
      const Lines end(host.console.end() - 4, host.console.end());
      EXPECT_EQ(end, (Lines{kRefusal, std::string(" Log desta execução: ") + kLog + ".", "",
                            "Pressione <ENTER> para fechar."}));
      if (c.journal) {
        EXPECT_EQ(host.console.size(), 4u);  // no recovery, no menu
      }
      EXPECT_NE(host.Content(kLog).find("Execute o Updater como administrador"), std::string::npos);
      Lines changes;  // besides the log, and the clean-up of password files the failure path makes
      for (const std::string& action : host.Actions())
        if (action.rfind("write: ", 0) == 0 || action.rfind("move: ", 0) == 0 ||
            action.rfind("run(", 0) == 0)
          changes.push_back(action);
      EXPECT_EQ(changes, Lines{"write: Updater-09032021-140507.log"});
    } else if (c.args.empty()) {
      EXPECT_EQ(status, 0);
      EXPECT_TRUE(stages_ran);
    }
    if (c.journal) {  // left for a start with the rights
      EXPECT_EQ(host.Content(kJournal), "passo=19\n");
      EXPECT_TRUE(host.Exists(kNewJournal));
    }
  }
}

}  // namespace
}  // namespace updater
