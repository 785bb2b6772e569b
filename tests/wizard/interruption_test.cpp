#include "wizard/interruption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "firebird_fake_host.h"
#include "funcoes.h"
#include "host/path_parts.h"
#include "text/text_codec.h"
#include "wizard/driver.h"

namespace updater {
namespace {

using testing::FakeChild;
using testing::FakeHost;
using testing::FirebirdFakeHost;
using testing::StartedTool;
using Lines = std::vector<std::string>;

constexpr const char* kLog = "C:\\Migracao\\Updater-09032021-140507.log";
constexpr const char* kStamp = "09/03/2021 14:05:07 ";
constexpr const char* kSysdbaScript = "C:\\Migracao\\__temp1.dat";
constexpr const char* kPrivilegesScript = "C:\\Migracao\\__temp.dat";
constexpr const char* kLoginCheckScript = "C:\\Migracao\\__conferencia.dat";

/// Option 3 on a site in memory: the program in C:\Migracao, started from there, with the
/// database as its first argument. The technician types "3", ENTER to go on, ENTER to close.
void LayOutSite(FakeHost& host) {
  host.cwd = "C:\\Migracao";
  host.program_path = "C:\\Migracao\\Updater.exe";
  host.AddDir("C:\\Migracao");
  host.AddFile("C:\\Dados\\BANCO.FDB", "database");
  host.AddFile("C:\\Migracao\\ScriptCriaProcedurePrivileges.sql", "-- procedures\r\n");
  host.AddFile("C:\\Migracao\\Updater.ini",
               "[credentials]\r\nSysdbaPassword=SenhaSysdba3\r\nAppAdminPassword=SenhaAdmin3\r\n"
               "AppSubAdminPassword=SenhaSubAdmin3\r\nAppUserPassword=SenhaUser3\r\n");
  host.args = {"C:\\Dados\\BANCO.FDB"};
  host.input = {"3", "", ""};
}

/// Interrupts the run when a tool starts on the script named `script`: by default the way the
/// closing of the window does, which ends the process.
void InterruptWhenRunning(FakeHost& host, const std::string& script,
                          Processes::Interruption kind = Processes::Interruption::Close) {
  host.on_run = [&host, script, kind](const StartedTool& tool) {
    FakeChild child;
    child.chunks = {"SQL> "};  // what the tool would have gone on writing
    if (paths::FileNamePart(tool.After("-i")) == script) host.Interrupt(kind);
    return child;
  };
}

/// Interrupts the run at the console read with index `read`.
void InterruptAtRead(FakeHost& host, std::size_t read) {
  host.before_read = [&host, read](std::size_t index) {
    if (index == read) host.Interrupt();
  };
}

struct Site {
  FirebirdFakeHost host;
  Site() { LayOutSite(host); }

  /// The exit status: RunWizard's, or the one the process ended with when interrupted.
  int Run() {
    try {
      return RunWizard(host);
    } catch (const FakeHost::ProcessEnded& ended) {
      return ended.status;
    }
  }

  /// The physical lines of a log file's bytes.
  static Lines LinesOf(const std::string& bytes) {
    Lines lines;
    const std::string text = codec::Cp1252ToUtf8(bytes);
    for (std::size_t start = 0, end; start < text.size(); start = end + 2) {
      end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
  /// The run log's physical lines.
  Lines Log() const { return LinesOf(host.Content(kLog)); }

  /// The journal up to the end of the process.
  Lines JournalUntilTheEnd() const {
    auto end = std::find_if(host.journal.begin(), host.journal.end(), [](const std::string& line) {
      return line.rfind("process ended", 0) == 0;
    });
    return Lines(host.journal.begin(), end == host.journal.end() ? end : end + 1);
  }

  int Count(const std::string& line) const {
    const Lines until = JournalUntilTheEnd();
    return static_cast<int>(std::count(until.begin(), until.end(), line));
  }
};

TEST(Interruption, EndsTheRunWhereverItComes) {
  struct Case {
    const char* label;
    std::function<void(Site&)> arrange;  // sets where the interruption comes
    int status;
    std::string last_log_line;           // "": no run log at all
    const char* script_gone;             // a script that existed when it came; nullptr: none
  } cases[] = {
      {"at the menu, before anything changed", [](Site& s) { InterruptAtRead(s.host, 0); }, 1,
       "", nullptr},
      {"at the prompt to go on", [](Site& s) { InterruptAtRead(s.host, 1); }, 1, "", nullptr},
      {"while the SYSDBA script's tool hangs",
       [](Site& s) { InterruptWhenRunning(s.host, "__temp1.dat"); }, 1,
       std::string(kStamp) + "Execução interrompida.", kSysdbaScript},
      {"while the privileges script's tool hangs",
       [](Site& s) { InterruptWhenRunning(s.host, "__temp.dat"); }, 1,
       std::string(kStamp) + "Execução interrompida.", kPrivilegesScript},
      {"while the login check's tool hangs",
       [](Site& s) {
         s.host.answer_login_check = false;
         InterruptWhenRunning(s.host, "__conferencia.dat");
       },
       1, std::string(kStamp) + "Execução interrompida.", kLoginCheckScript},
      {"Ctrl+C while the SYSDBA script's tool hangs: the run stops through its failure path",
       [](Site& s) {
         InterruptWhenRunning(s.host, "__temp1.dat", Processes::Interruption::Break);
       },
       1, std::string(kStamp) + "Execução interrompida.", kSysdbaScript},
      {"at the last ENTER after the closing line", [](Site& s) { InterruptAtRead(s.host, 2); }, 0,
       std::string(kStamp) + "******* PROCESSO FINALIZADO, PRESSIONE <ENTER> PARA FECHAR. *******",
       nullptr},
      {"at the last ENTER after a failure",
       [](Site& s) {
         s.host.input = {"9", ""};
         InterruptAtRead(s.host, 1);
       },
       1, std::string(kStamp) + "Exception: Nenhuma das opções foi selecionada.", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Site site;
    c.arrange(site);

    EXPECT_EQ(site.Run(), c.status);

    if (c.last_log_line.empty()) {
      EXPECT_FALSE(site.host.Exists(kLog));
      EXPECT_EQ(site.Count("write: Updater-09032021-140507.log"), 0);
    } else {
      EXPECT_EQ(site.Log().back(), c.last_log_line);
      EXPECT_EQ(site.Count("write: Updater-09032021-140507.log"), 1);
    }
    EXPECT_FALSE(site.host.Exists(kSysdbaScript));
    EXPECT_FALSE(site.host.Exists(kPrivilegesScript));
    EXPECT_FALSE(site.host.Exists(kLoginCheckScript));
    if (c.script_gone) {  // deleted once by the handler, or also by name on the failure path
      EXPECT_GE(site.Count(std::string("delete: ") + c.script_gone), 1);
    }
  }
}

TEST(Interruption, CtrlCDuringTheStepsLetsTheRunStopByItselfAndIsIgnoredWhileTheSiteIsGivenBack) {
  using Kind = Processes::Interruption;
  struct Case {
    const char* label;
    std::function<void(Context&)> arrange;
    Kind kind;
    int answer;
    bool marked;
    int children_ended;
    Lines log;  // the run log's messages; empty: none written
  } cases[] = {
      {"Ctrl+C before the first step", [](Context&) {}, Kind::Break, 1, false, 1, {}},
      {"Ctrl+C during the steps", [](Context& c) { c.phase.BeginSteps(); }, Kind::Break,
       Processes::kGoOn, true, 1, {}},
      {"a second Ctrl+C",
       [](Context& c) {
         c.phase.BeginSteps();
         c.phase.MarkInterrupted();
       },
       Kind::Break, Processes::kGoOn, true, 0, {}},
      {"Ctrl+C while the site is given back",
       [](Context& c) {
         c.phase.BeginSteps();
         c.phase.BeginRecovery();
       },
       Kind::Break, Processes::kGoOn, false, 0, {}},
      {"the window closed during the steps",
       [](Context& c) {
         c.phase.BeginSteps();
         c.phase.SetJournalOnDisk(true);
       },
       Kind::Close, 1, false, 1,
       {"Execução interrompida.",
        "A próxima execução deste aplicativo devolverá o site ao estado anterior."}},
      {"the window closed after the log was written", [](Context& c) { c.phase.Finish(2); },
       Kind::Close, 2, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FirebirdFakeHost host;
    LayOutSite(host);
    Context ctx(host);
    ctx.log.Begin();
    c.arrange(ctx);

    EXPECT_EQ(AnswerInterruption(ctx, c.kind), c.answer);

    EXPECT_EQ(ctx.phase.Interrupted(), c.marked);
    EXPECT_EQ(host.children_ended, c.children_ended);
    if (c.log.empty()) {
      EXPECT_FALSE(host.Exists(kLog));
    } else {
      Lines messages;
      for (const std::string& entry : Site::LinesOf(host.Content(kLog)))
        messages.push_back(entry.substr(std::string(kStamp).size()));
      EXPECT_EQ(messages, c.log);
    }
  }
}

TEST(Interruption, WaitsForAToolThatStillHoldsItsScript) {
  struct ScriptHeldOpen : FirebirdFakeHost {
    int refusals = 2;  // the tool being ended lets the file go after two attempts
    SystemStatus RemoveFile(const std::string& path) override {
      if (path == kSysdbaScript && refusals > 0) {
        --refusals;
        journal.push_back("delete refused: " + path);
        return SystemStatus::Failed(32);  // held open by another process
      }
      return FakeHost::RemoveFile(path);
    }
  } host;
  LayOutSite(host);
  InterruptWhenRunning(host, "__temp1.dat");

  EXPECT_THROW(RunWizard(host), FakeHost::ProcessEnded);

  const Lines& j = host.journal;
  const auto at = std::find(j.begin(), j.end(), "delete refused: C:\\Migracao\\__temp1.dat");
  ASSERT_LE(at + 5, j.end());
  EXPECT_EQ(Lines(at, at + 5), (Lines{"delete refused: C:\\Migracao\\__temp1.dat", "sleep: 100",
                                      "delete refused: C:\\Migracao\\__temp1.dat", "sleep: 100",
                                      "delete: C:\\Migracao\\__temp1.dat"}));
  EXPECT_FALSE(host.Exists(kSysdbaScript));
}

TEST(Interruption, FilesThatAKilledRunLeftAreRemovedAtStart) {
  struct Case {
    const char* label;
    Lines files;    // before the run
    Lines folders;
    std::string entry;  // the first log entry's message; "" for none of its own
    Lines kept;
  } cases[] = {
      {"none", {}, {}, "", {}},
      {"the scripts and the command files",
       {"C:\\Migracao\\__temp.dat", "C:\\Migracao\\__temp1.dat", "C:\\Migracao\\__conferencia.dat",
        "C:\\Migracao\\Comando_metadata_original.sql",
        "C:\\Migracao\\comando_metadata_modificado.SQL"},
       {},
       "Arquivos temporários de uma execução interrompida removidos: 5",
       {}},
      {"only the program folder's, only files, only the names the program writes",
       {"C:\\Migracao\\__temp1.dat", "C:\\Outra\\__temp.dat", "C:\\Outra\\Comando_a.sql",
        "C:\\Migracao\\Comando_.sqlx", "C:\\Migracao\\MeuComando_a.sql",
        "C:\\Migracao\\Comando_backup.sql"},
       {"C:\\Migracao\\Comando_metadata_original.sql"},
       "Arquivos temporários de uma execução interrompida removidos: 1",
       {"C:\\Outra\\__temp.dat", "C:\\Outra\\Comando_a.sql", "C:\\Migracao\\Comando_.sqlx",
        "C:\\Migracao\\MeuComando_a.sql", "C:\\Migracao\\Comando_backup.sql",
        "C:\\Migracao\\Comando_metadata_original.sql"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Site site;
    for (const std::string& file : c.files) site.host.AddFile(file, "create user SYSDBA password 'x';");
    for (const std::string& folder : c.folders) site.host.AddDir(folder);

    EXPECT_EQ(site.Run(), 0);
    EXPECT_EQ(site.host.run_lock_depth, 0) << "each hold of the run lock is let go";

    const Lines log = site.Log();
    const Lines opening = {std::string(kStamp) + "******* PROCESSO INICIADO *******", kStamp};
    if (c.entry.empty()) {
      EXPECT_EQ(Lines(log.begin(), log.begin() + 2), opening);
    } else {
      EXPECT_EQ(Lines(log.begin(), log.begin() + 3),
                (Lines{std::string(kStamp) + c.entry, opening[0], opening[1]}));
    }
    for (const std::string& file : c.files) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), file) != c.kept.end();
      EXPECT_EQ(site.host.Exists(file), kept) << file;
    }
    for (const std::string& folder : c.folders) EXPECT_TRUE(site.host.IsDir(folder)) << folder;
    for (const std::string& line : site.host.console)
      EXPECT_EQ(line.find("removidos"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace updater
