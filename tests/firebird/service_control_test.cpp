#include "firebird/service_control.h"
#include "run_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "firebird_fake_host.h"

namespace updater {
namespace {

using kits::ServiceAction;
using testing::FakeChild;
using testing::FirebirdFakeHost;
using testing::StartedTool;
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

struct Site {
  FirebirdFakeHost host;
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
    if (c.deleted_before) site.ctx.findings.deleted_services.insert(c.service);
    site.host.on_run = [&c](const StartedTool& started) {
      FakeChild child;
      if (started.Is("sc.exe") && started.Has("query")) {
        child.chunks = {c.query_after == ServiceState::Running ? "STATE : 4  RUNNING\r\n"
                                                               : "STATE : 1  STOPPED\r\n"};
      } else {
        child.exit_code = c.code;
      }
      return child;
    };
    ControlService(site.ctx.tools, site.ctx.findings, c.action, c.service, "Iniciando o serviço do Firebird 3",
                   c.absence_expected);
    const Strings expected =
        c.warns ? Strings{"Aviso: Iniciando o serviço do Firebird 3: o sc terminou com o código " +
                          std::to_string(c.code) + "."}
                : Strings{};
    EXPECT_EQ(site.Warnings(), expected);
    EXPECT_EQ(site.ctx.findings.warnings, c.warns ? 1 : 0);
  }
  Site site;
  site.host.on_run = [](const StartedTool&) {
    FakeChild child;
    child.start_fails = true;
    return child;
  };
  ControlService(site.ctx.tools, site.ctx.findings, ServiceAction::Stop, "FirebirdGuardianDefaultInstance",
                 "sc.exe stop FirebirdGuardianDefaultInstance", true);
  EXPECT_EQ(site.Warnings(), Strings{"Aviso: sc.exe stop FirebirdGuardianDefaultInstance: o sc "
                                     "não pôde ser iniciado."});
}

TEST(ServiceControl, AFailedInstallIsNoWarningWhenTheServiceIsThere) {
  const CommandLine command = kits::InstallServiceCommand("C:\\FB", kits::Kit::Firebird30);
  Site rerun;  // over an earlier install: instsvc refuses, the service is there
  rerun.host.model_services = true;
  rerun.host.services.Install("FirebirdServerFirebird_3", false);
  InstallService(rerun.ctx.tools, rerun.ctx.findings, command, "Instalando o serviço do Firebird 3", "FirebirdServerFirebird_3");
  EXPECT_TRUE(rerun.Warnings().empty());
  EXPECT_EQ(rerun.ctx.findings.registered_services, std::set<std::string>{"FirebirdServerFirebird_3"});
  EXPECT_EQ(rerun.host.Actions().at(rerun.host.Actions().size() - 2),
            "run(0): sc.exe query FirebirdServerFirebird_3 @ C:\\Migracao");

  Site broken;  // instsvc fails and installs nothing
  broken.host.on_run = [](const StartedTool& started) {
    FakeChild child;
    child.exit_code = started.Is("sc.exe") ? 1060 : 1;
    return child;
  };
  InstallService(broken.ctx.tools, broken.ctx.findings, command, "Instalando o serviço do Firebird 3", "FirebirdServerFirebird_3");
  EXPECT_EQ(broken.Warnings(),
            Strings{"Aviso: Instalando o serviço do Firebird 3: o instsvc terminou com o código 1."});
  EXPECT_TRUE(broken.ctx.findings.registered_services.empty());
}

TEST(ServiceControl, ALookBeforeTheRunWithoutAStateIsAWarning) {
  struct Case {
    const char* what;
    FakeChild query;
    ServiceState learned;
    const char* warning;  // nullptr: none
  };
  auto answer = [](std::uint32_t code, const char* output) {
    FakeChild child;
    child.exit_code = code;
    if (*output) child.chunks = {output};
    return child;
  };
  FakeChild no_start;
  no_start.start_fails = true;
  const Case cases[] = {
      {"running", answer(0, "STATE : 4  RUNNING\r\n"), ServiceState::Running, nullptr},
      {"no such service", answer(1060, ""), ServiceState::NotInstalled, nullptr},
      {"a state despite the status", answer(1, "STATE : 1  STOPPED\r\n"), ServiceState::Stopped,
       nullptr},
      {"sc cannot start", no_start, ServiceState::Unknown,
       "Aviso: consultando o serviço FirebirdGuardianDefaultInstance: o sc não pôde ser iniciado."},
      {"refused", answer(5, "[SC] OpenService FAILED 5:\r\n"), ServiceState::Unknown,
       "Aviso: consultando o serviço FirebirdGuardianDefaultInstance: o sc terminou com o código 5."},
      {"0 without a state", answer(0, "[SC] nothing\r\n"), ServiceState::Unknown,
       "Aviso: consultando o serviço FirebirdGuardianDefaultInstance: a resposta do sc não informa "
       "o estado do serviço."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    site.host.on_run = [&c](const StartedTool& started) {
      if (started.Is("sc.exe") && started.After("query") == "FirebirdGuardianDefaultInstance")
        return c.query;
      FakeChild absent;
      absent.exit_code = 1060;
      return absent;
    };
    LearnServices(site.ctx.tools, site.ctx.findings);
    EXPECT_EQ(site.ctx.findings.services_before.at("FirebirdGuardianDefaultInstance"), c.learned);
    EXPECT_EQ(site.Warnings(), c.warning ? Strings{c.warning} : Strings{});
    EXPECT_EQ(site.ctx.findings.warnings, c.warning ? 1 : 0);
  }
}

TEST(ServiceControl, AServiceRunsAgainWhenTheRunTouchedItAndTheLookDidNotFindItStopped) {
  struct Case {
    ServiceState before;
    bool touched;
    bool starts_again;
  };
  const Case cases[] = {
      {ServiceState::Running, true, true},       {ServiceState::Unknown, true, true},
      {ServiceState::Changing, true, true},      {ServiceState::Stopped, true, false},
      {ServiceState::NotInstalled, true, false}, {ServiceState::Running, false, false},
      {ServiceState::Unknown, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StartsAgain(c.before, c.touched), c.starts_again)
        << static_cast<int>(c.before) << (c.touched ? " touched" : " untouched");
}

TEST(ServiceControl, TheEndStartsWhatTheRunTouchedAndTheLookDidNotFindStopped) {
  struct Case {
    const char* what;
    ServiceState before;
    bool stopped, deleted, registered;
    bool started;
  };
  const Case cases[] = {
      {"stopped by the run, the look failed", ServiceState::Unknown, true, false, false, true},
      {"stopped by the run, stopped before", ServiceState::Stopped, true, false, false, false},
      {"deleted and registered again", ServiceState::Running, false, true, true, true},
      {"deleted, registered under another name", ServiceState::Running, false, true, false, false},
      {"left alone", ServiceState::Running, false, false, false, false},
  };
  const std::string name = "FirebirdServerDefaultInstance";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    site.host.model_services = true;
    site.host.services.installed[name].running = false;
    site.ctx.findings.services_before[name] = c.before;
    if (c.stopped) site.ctx.findings.stopped_services.insert(name);
    if (c.deleted) site.ctx.findings.deleted_services.insert(name);
    if (c.registered) site.ctx.findings.registered_services.insert(name);
    StartStoppedServices(site.ctx.tools, site.ctx.findings);
    EXPECT_EQ(site.host.services.Running(name), c.started);
    EXPECT_EQ(site.ctx.findings.warnings, 0);
  }
}

TEST(ServiceControl, TheServicesTheRunStoppedAreStartedAgainWhenStillInstalled) {
  Site site;
  site.host.model_services = true;
  site.host.services.Install("FirebirdGuardianDefaultInstance", true);  // 2.1, default instance
  site.host.services.Install("FirebirdGuardianFirebird_2_1", true);
  site.host.services.Install("FirebirdServerFirebird_3", false);
  LearnServices(site.ctx.tools, site.ctx.findings);
  EXPECT_EQ(site.ctx.findings.services_before.at("FirebirdServerDefaultInstance"),
            ServiceState::Running);
  EXPECT_EQ(site.ctx.findings.services_before.at("FirebirdServerFirebird_3"), ServiceState::Stopped);

  for (const char* name : {"FirebirdGuardianDefaultInstance", "FirebirdGuardianFirebird_2_1",
                           "FirebirdServerFirebird_3"})
    ControlService(site.ctx.tools, site.ctx.findings, ServiceAction::Stop, name, name, true);
  // The run itself starts the 2.1 instance again; Firebird 3 did not run before.
  ControlService(site.ctx.tools, site.ctx.findings, ServiceAction::Start, "FirebirdGuardianFirebird_2_1", "x", true);
  const std::size_t console_lines = site.host.console.size();
  site.host.journal.clear();

  StartStoppedServices(site.ctx.tools, site.ctx.findings);

  EXPECT_TRUE(site.host.services.Running("FirebirdGuardianDefaultInstance"));
  EXPECT_TRUE(site.host.services.Running("FirebirdServerDefaultInstance"));
  EXPECT_FALSE(site.host.services.Running("FirebirdServerFirebird_3"));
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
  LearnServices(deleted.ctx.tools, deleted.ctx.findings);
  ControlService(deleted.ctx.tools, deleted.ctx.findings, ServiceAction::Stop, "FirebirdGuardianDefaultInstance", "x", true);
  ControlService(deleted.ctx.tools, deleted.ctx.findings, ServiceAction::Delete, "FirebirdGuardianDefaultInstance", "x", true);
  StartStoppedServices(deleted.ctx.tools, deleted.ctx.findings);
  EXPECT_FALSE(deleted.host.services.installed.count("FirebirdGuardianDefaultInstance"));
  EXPECT_EQ(deleted.host.Actions().at(deleted.host.Actions().size() - 2),
            "run(0): sc.exe query FirebirdGuardianDefaultInstance @ C:\\Migracao");
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

TEST(ServiceControl, AServiceStillStoppingIsWaitedForBeforeItIsStartedAgain) {
  Site site;
  site.ctx.findings.services_before["FirebirdGuardianDefaultInstance"] = ServiceState::Running;
  site.ctx.findings.stopped_services.insert("FirebirdGuardianDefaultInstance");
  int queries = 0;
  site.host.on_run = [&queries](const StartedTool& started) {
    FakeChild child;
    if (started.Is("sc.exe") && started.Has("query"))
      child.chunks = {++queries < 3 ? "STATE : 3  STOP_PENDING\r\n" : "STATE : 1  STOPPED\r\n"};
    return child;
  };
  StartStoppedServices(site.ctx.tools, site.ctx.findings);
  const Strings actions = site.host.Actions();
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "sleep: 1000"), 2);
  EXPECT_EQ(actions.at(actions.size() - 2),
            "run(0): sc.exe start FirebirdGuardianDefaultInstance @ C:\\Migracao");
}

}  // namespace
}  // namespace updater
