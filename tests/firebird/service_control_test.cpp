/*
 * Drives the code that queries, starts, stops, deletes and installs Windows services through
 * sc.exe and instsvc, with a fake host in place of the machine. A test either scripts the child
 * process through host.on_run or sets model_services so that the host answers from its own list of
 * services. The verdict is then read from the log, the warning count and the host's recorded
 * actions. Order matters for the restart tests: LearnServices records the states first,
 * ControlService then stops services, and StartStoppedServices decides from what those calls left
 * in ctx.findings.
 */
#include "firebird/service_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fake_host.h"

namespace updater {
namespace {

using kits::ServiceAction;
using testing::FakeChild;
using testing::FakeHost;
using Strings = std::vector<std::string>;

// The true marks a tool that did start, so the code counts as its exit code. A default ToolRun{}
// stands for the opposite, a tool that never started.
ToolRun Answer(std::uint32_t code, const std::string& output) {
  ToolRun run;
  run.outcome = {true, code};
  run.output = output;
  return run;
}

TEST(ServiceControl, TheStateIsReadByItsNumberOrWordWhateverTheLabel) {
  struct Case {
    const char* what;
    ToolRun query;
    ServiceState state;
  };
  // The type line also carries a number after a colon, so a reader that took the first number
  // would get 10 instead of the state. With label and word both translated, the 4 alone must give
  // Running. Exit code 1060 gives NotInstalled, while an exit code of 0 without a state stays
  // Unknown and is not taken for Stopped.
  const Case cases[] = {
      {"English labels, running",
       Answer(0, "\r\nSERVICE_NAME: FirebirdServerFirebird_3\r\n        TYPE               : 10  "
                 "WIN32_OWN_PROCESS\r\n        STATE              : 4  RUNNING\r\n"
                 "                                (STOPPABLE, NOT_PAUSABLE, ACCEPTS_SHUTDOWN)\r\n"
                 "        WIN32_EXIT_CODE    : 0  (0x0)\r\n"),
       ServiceState::Running},
      {"Portuguese labels, stopped",
       Answer(0, "NOME_DO_SERVIÇO: X\r\n        TIPO               : 10  WIN32_OWN_PROCESS\r\n"
                 "        ESTADO             : 1  STOPPED\r\n        CÓDIGO_DE_SAÍDA_WIN32: 1077  "
                 "(0x435)\r\n"),
       ServiceState::Stopped},
      {"a state word translated too: its number",
       Answer(0, "TIPO : 10  PROPRIO\r\nESTADO : 4  EM_EXECUCAO\r\n"), ServiceState::Running},
      {"starting", Answer(0, "STATE : 2  START_PENDING\r\n"), ServiceState::Changing},
      {"no such service", Answer(1060, "[SC] EnumQueryServicesStatus:OpenService FAILED 1060:\r\n"),
       ServiceState::NotInstalled},
      {"an answer without a state", Answer(0, "recorded\r\n"), ServiceState::Unknown},
      {"sc could not start", ToolRun{}, ServiceState::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadServiceState(c.query), c.state) << c.what;
}

// Keep host declared before ctx: members are built in declaration order, and ctx is built from
// host. AppDir reappears after the @ in the recorded commands.
struct Site {
  FakeHost host;
  Context ctx{host};
  Site() {
    ctx.state.AppDir = "C:\\Migracao";
    ctx.log.Begin();
  }
  // An entry starts with a timestamp such as "09/03/2021 14:05:07", which is 19 characters, and a
  // space. Cutting 20 characters leaves text that begins at "Aviso:", so expectations need no
  // clock.
  Strings Warnings() const {
    Strings out;
    for (const std::string& entry : ctx.log.Entries())
      if (entry.find(" Aviso: ") != std::string::npos) out.push_back(entry.substr(20));
    return out;
  }
};

TEST(ServiceControl, OnlyTheAnswersAnOrdinarySiteGivesAreNoWarning) {
  struct Case {
    const char* what;
    ServiceAction action;
    const char* service;
    std::uint32_t code;
    bool absence_expected;
    bool deleted_before;        // the run asked to delete the service earlier
    ServiceState query_after;   // what a query right after finds (1056 only)
    bool warns;
  };
  // The rows come in contrasts because an exit code alone does not settle the matter. 1062 (not
  // started) is harmless for a stop but not for a start, 1060 (no such service) depends on
  // absence_expected, 1072 (marked for deletion) on an earlier delete by the run, and 1056
  // (already running) on the action and on what a query then finds.
  const Case cases[] = {
      {"0", ServiceAction::Start, "FirebirdServerFirebird_3", 0, false, false, {}, false},
      {"1060 for a 2.1 name", ServiceAction::Stop, "FirebirdGuardianFirebird_2_1", 1060, true, false, {}, false},
      {"1060 starting Firebird 3: it was not installed", ServiceAction::Start,
       "FirebirdServerFirebird_3", 1060, false, false, {}, true},
      {"1062 on stop", ServiceAction::Stop, "FirebirdServerFirebird_3", 1062, false, false, {}, false},
      {"1062 on start", ServiceAction::Start, "FirebirdServerFirebird_3", 1062, false, false, {}, true},
      {"1072 for a name the run deleted", ServiceAction::Delete, "FirebirdGuardianDefaultInstance",
       1072, true, true, {}, false},
      {"1072 for a name the run never deleted", ServiceAction::Start,
       "FirebirdGuardianDefaultInstance", 1072, true, false, {}, true},
      {"1056 and a query finds it running", ServiceAction::Start, "FirebirdGuardianFirebird_2_1",
       1056, true, false, ServiceState::Running, false},
      {"1056 but a query finds it stopped", ServiceAction::Start, "FirebirdGuardianFirebird_2_1",
       1056, true, false, ServiceState::Stopped, true},
      {"1056 on stop", ServiceAction::Stop, "FirebirdServerFirebird_3", 1056, false, false, {}, true},
      {"access denied", ServiceAction::Stop, "FirebirdGuardianDefaultInstance", 5, true, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    // The set in findings is what carries an earlier delete over to later calls; without this
    // entry the same 1072 is reported.
    if (c.deleted_before) site.ctx.findings.deleted_services.insert(c.service);
    site.host.on_run = [&c](const std::string& command) {
      FakeChild child;
      // The follow-up query must be told apart from the action itself: it gets a state and the
      // default exit code, while other commands get the code under test. A query_after other than
      // Running is answered as STOPPED.
      if (command.rfind("sc.exe query ", 0) == 0) {
        child.chunks = {c.query_after == ServiceState::Running ? "STATE : 4  RUNNING\r\n"
                                                               : "STATE : 1  STOPPED\r\n"};
      } else {
        child.exit_code = c.code;
      }
      return child;
    };
    ControlService(site.ctx, c.action, c.service, "Iniciando o serviço do Firebird 3",
                   c.absence_expected);
    // The label passed to ControlService opens the warning and the exit code closes it, so the
    // access denied row ends in "código 5.".
    const Strings expected =
        c.warns ? Strings{"Aviso: Iniciando o serviço do Firebird 3: o sc terminou com o código " +
                          std::to_string(c.code) + "."}
                : Strings{};
    EXPECT_EQ(site.Warnings(), expected);
    EXPECT_EQ(site.ctx.findings.warnings, c.warns ? 1 : 0);
  }
  // A tool that cannot be started has no exit code to excuse, so this warns even though
  // absence_expected is true.
  Site site;
  site.host.on_run = [](const std::string&) {
    FakeChild child;
    child.start_fails = true;
    return child;
  };
  ControlService(site.ctx, ServiceAction::Stop, "FirebirdGuardianDefaultInstance",
                 "sc.exe stop FirebirdGuardianDefaultInstance", true);
  EXPECT_EQ(site.Warnings(), Strings{"Aviso: sc.exe stop FirebirdGuardianDefaultInstance: o sc "
                                     "não pôde ser iniciado."});
}

TEST(ServiceControl, AFailedInstallIsNoWarningWhenTheServiceIsThere) {
  // The command names the instance, Firebird_3, while sc knows the service as
  // FirebirdServerFirebird_3; that is why InstallService takes the service name separately.
  const std::string command =
      "\"C:\\FB\\Firebird_3_0\\instsvc.exe\" i -a -n Firebird_3";
  Site rerun;  // over an earlier install: instsvc refuses, the service is there
  rerun.host.model_services = true;
  rerun.host.services.Install("FirebirdServerFirebird_3", false);
  InstallService(rerun.ctx, command, "Instalando o serviço do Firebird 3", "FirebirdServerFirebird_3");
  EXPECT_TRUE(rerun.Warnings().empty());
  // The last action is the wait for the query, which puts the query itself at size() - 2. It shows
  // that the installer's failure was checked against sc before being let pass.
  EXPECT_EQ(rerun.host.Actions().at(rerun.host.Actions().size() - 2),
            "run(0): sc.exe query FirebirdServerFirebird_3 @ C:\\Migracao");

  Site broken;  // instsvc fails and installs nothing
  broken.host.on_run = [](const std::string& started) {
    FakeChild child;
    // sc answers 1060, so the service is absent and the failure stands. The warning must quote
    // instsvc's own code, 1, and not the 1060 of the query.
    child.exit_code = started.rfind("sc.exe", 0) == 0 ? 1060 : 1;
    return child;
  };
  InstallService(broken.ctx, command, "Instalando o serviço do Firebird 3", "FirebirdServerFirebird_3");
  EXPECT_EQ(broken.Warnings(),
            Strings{"Aviso: Instalando o serviço do Firebird 3: o instsvc terminou com o código 1."});
}

TEST(ServiceControl, TheServicesTheRunStoppedAreStartedAgainWhenStillInstalled) {
  Site site;
  site.host.model_services = true;
  site.host.services.Install("FirebirdGuardianDefaultInstance", true);  // 2.1, default instance
  site.host.services.Install("FirebirdGuardianFirebird_2_1", true);
  site.host.services.Install("FirebirdServerFirebird_3", false);
  LearnServices(site.ctx);
  // Only the guardian was installed above; the host's model adds the matching server name with it,
  // and LearnServices records both.
  EXPECT_EQ(site.ctx.findings.services_before.at("FirebirdServerDefaultInstance"),
            ServiceState::Running);
  EXPECT_EQ(site.ctx.findings.services_before.at("FirebirdServerFirebird_3"), ServiceState::Stopped);

  for (const char* name : {"FirebirdGuardianDefaultInstance", "FirebirdGuardianFirebird_2_1",
                           "FirebirdServerFirebird_3"})
    ControlService(site.ctx, ServiceAction::Stop, name, name, true);
  // The run itself starts the 2.1 instance again; Firebird 3 did not run before.
  ControlService(site.ctx, ServiceAction::Start, "FirebirdGuardianFirebird_2_1", "x", true);
  // From here on, only what StartStoppedServices does is measured: the journal is emptied and the
  // console length is kept for comparison.
  const std::size_t console_lines = site.host.console.size();
  site.host.journal.clear();

  StartStoppedServices(site.ctx);

  EXPECT_TRUE(site.host.services.Running("FirebirdGuardianDefaultInstance"));
  EXPECT_TRUE(site.host.services.Running("FirebirdServerDefaultInstance"));
  EXPECT_FALSE(site.host.services.Running("FirebirdServerFirebird_3"));
  // The default guardian ran before and is now stopped, so it is queried and started, and its
  // server comes back without a command of its own. The 2_1 guardian is queried, found running and
  // left alone. Firebird 3 was stopped at the outset, so it is not even queried.
  EXPECT_EQ(site.host.Actions(),
            (Strings{"run(0): sc.exe query FirebirdGuardianDefaultInstance @ C:\\Migracao", "wait",
                     "run(0): sc.exe start FirebirdGuardianDefaultInstance @ C:\\Migracao", "wait",
                     "run(0): sc.exe query FirebirdGuardianFirebird_2_1 @ C:\\Migracao", "wait"}));
  EXPECT_EQ(site.host.console.size(), console_lines);  // the log only
  EXPECT_EQ(site.ctx.findings.warnings, 0);

  // A service the run deleted is not brought back.
  Site deleted;
  deleted.host.model_services = true;
  deleted.host.services.Install("FirebirdGuardianDefaultInstance", true);
  LearnServices(deleted.ctx);
  ControlService(deleted.ctx, ServiceAction::Stop, "FirebirdGuardianDefaultInstance", "x", true);
  ControlService(deleted.ctx, ServiceAction::Delete, "FirebirdGuardianDefaultInstance", "x", true);
  StartStoppedServices(deleted.ctx);
  EXPECT_FALSE(deleted.host.services.installed.count("FirebirdGuardianDefaultInstance"));
  // The query and its wait are the last two actions, so no start followed once sc no longer knew
  // the name.
  EXPECT_EQ(deleted.host.Actions().at(deleted.host.Actions().size() - 2),
            "run(0): sc.exe query FirebirdGuardianDefaultInstance @ C:\\Migracao");
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

TEST(ServiceControl, AServiceStillStoppingIsWaitedForBeforeItIsStartedAgain) {
  Site site;
  // Both records are filled by hand, in place of LearnServices and a stop: the service ran before,
  // and the run stopped it.
  site.ctx.findings.services_before["FirebirdGuardianDefaultInstance"] = ServiceState::Running;
  site.ctx.findings.stopped_services.insert("FirebirdGuardianDefaultInstance");
  int queries = 0;
  site.host.on_run = [&queries](const std::string& command) {
    FakeChild child;
    if (command.rfind("sc.exe query", 0) == 0)
      child.chunks = {++queries < 3 ? "STATE : 3  STOP_PENDING\r\n" : "STATE : 1  STOPPED\r\n"};
    return child;
  };
  StartStoppedServices(site.ctx);
  const Strings actions = site.host.Actions();
  // Queries one and two answer STOP_PENDING and the third STOPPED, so there are two pauses of 1000
  // ms before the start.
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "sleep: 1000"), 2);
  EXPECT_EQ(actions.at(actions.size() - 2),
            "run(0): sc.exe start FirebirdGuardianDefaultInstance @ C:\\Migracao");
}

}  // namespace
}  // namespace updater
