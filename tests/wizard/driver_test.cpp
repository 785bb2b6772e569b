#include <gtest/gtest.h>

#include <algorithm>

#include <new>
#include <stdexcept>

#include "failure.h"
#include "firebird_fake_host.h"
#include "firebird/tool_outcomes.h"
#include "funcoes.h"
#include "text/text_codec.h"
#include "wizard/driver.h"

namespace updater {
namespace {

using testing::FakeHost;
using testing::FirebirdFakeHost;
using Lines = std::vector<std::string>;

// These strings are built at start-up in the order they are written, and kMenu copies them, so
// they must stay above it.
const std::string kStars68(68, '*');
const std::string kStars25(25, '*');
const std::string kDashes68(68, '-');
// The log's name and the stamp carry the same moment: 09/03/2021 14:05:07 becomes 09032021-140507.
// The two constants have to change together.
constexpr const char* kLogName = "C:\\Kit\\Updater-09032021-140507.log";
// The blank at the end belongs to the stamp. An empty log entry therefore reads as the stamp
// alone, blank included.
constexpr const char* kStamp = "09/03/2021 14:05:07 ";
constexpr const char* kClosing = "******* PROCESSO FINALIZADO, PRESSIONE <ENTER> PARA FECHAR. *******";

const Lines kMenu = {
    kStars68,
    kStars25,
    "**** VERSÃO 1.2.3.4 ****",
    kStars25,
    "",
    "Informe uma das opções de instalação:",
    "",
    "Digite 1 para instalação somente do Firebird 3",
    "Digite 2 para migração de um banco de dados 2.1 para 3.0",
    "Digite 3 para configurar usuários e privilégios em um banco de dados da versão 3",
    "Digite 4 para instalação completa (Firebird, Migração, Configuração)",
    kDashes68,
    "Digite uma das opções e pressione <ENTER>",
    "",
};

// A failure report ends with where its log is, when the log was written.
const std::string kFailureLogLine = std::string(" Log desta execução: ") + kLogName + ".";
// Three lines follow a report, so the report itself is the fourth line from the end of the
// console. Several tests find it by that distance.
const Lines kFailureEnd = {kFailureLogLine, "", "Pressione <ENTER> para fechar."};
// When the log could not be written, no line may point to it, which leaves two lines after the
// report.
const Lines kFailureEndWithoutLog = {"", "Pressione <ENTER> para fechar."};

/// The summary of a run whose stages prove nothing (the stand-ins of these tests), its time 0.
Lines Summary(int option) {
  Lines lines = {"Resumo da execução (00:00:00):"};
  if (option == 2 || option == 4) lines.push_back(" - banco de dados na versão 3: \"\";");
  lines.push_back(std::string(" - log desta execução: ") + kLogName + ".");
  return lines;
}
// Suits entries of one line. An entry that holds a line break is stamped on its first physical
// line alone.
Lines Stamped(const Lines& lines) {
  Lines stamped;
  for (const std::string& line : lines) stamped.push_back(kStamp + line);
  return stamped;
}

// Taking a braced list lets a test mix named blocks such as kMenu with lines written in place.
Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

/// The run log file as UTF-8 physical lines.
Lines LogFileLines(const FakeHost& host, const std::string& path = kLogName) {
  // The log is stored in code page 1252, while the literals here are UTF-8. Without the conversion
  // a line with an accent would not match.
  std::string text = codec::Cp1252ToUtf8(host.Content(path));
  Lines lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // EXPECT rather than ASSERT, because ASSERT leaves the function with a plain return and this
    // one returns a value.
    EXPECT_NE(end, std::string::npos) << "the last line lacks its CR LF";
    // Treats an unfinished last line as ending with the text. Without this, npos + 2 would wrap
    // around to 1 and the loop would start over near the beginning.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

/// The driver with its later stages replaced by stand-ins that record what they saw.
struct DriverTest : ::testing::Test {
  FirebirdFakeHost host;
  WizardStages stages;
  std::string install_root = "C:\\Program Files\\Firebird";
  std::string seen_database, seen_package, seen_app_dir, seen_install_root;
  int seen_option = 0;

  DriverTest() {
    stages.find_install_root = [this](Host&) {
      host.journal.push_back("find install root");
      return install_root;
    };
    stages.app_version = [this](Host&) {
      host.journal.push_back("app version");
      return std::string("1.2.3.4");
    };
    // The first stage that is handed the Context. Arguments, folders and option are already in
    // place by then, so the state is captured here.
    stages.gather_inputs = [this](Context& ctx) {
      host.journal.push_back("gather inputs");
      seen_database = ctx.state.DatabaseName;
      seen_package = ctx.state.PackageFile;
      seen_app_dir = ctx.state.AppDir;
      seen_install_root = ctx.state.InstallRoot;
      seen_option = ctx.state.Option;
    };
    stages.load_credentials = [this](Context&) { host.journal.push_back("load credentials"); };
    stages.check_before_run = [this](Context&) { host.journal.push_back("check before run"); };
    // Leaves one entry in the log, so tests can see where the run's own entries fall between the
    // opening and closing ones.
    stages.run_sequence = [this](Context& ctx) {
      host.journal.push_back("run sequence");
      ctx.log.Add("Efetuando Backup");
    };
  }

  int Run() { return RunWizard(host, stages); }
  /// A new site for the next case of a table.
  void Reset() { host = FirebirdFakeHost(); }
};

// The log begins with the opening entry and an empty one, then holds the report. The menu and the
// lines after the report go to the console alone.
TEST_F(DriverTest, MenuStartWithAnInvalidOptionEndsWithTheFailureReport) {
  host.input = {"9", ""};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(host.console,
            Join({kMenu, {"Exception: Nenhuma das opções foi selecionada."}, kFailureEnd}));
  EXPECT_EQ(LogFileLines(host), (Lines{std::string(kStamp) + "******* PROCESSO INICIADO *******",
                                       kStamp,
                                       std::string(kStamp) +
                                           "Exception: Nenhuma das opções foi selecionada."}));
}

// The installation folder is looked up before anything is shown, the version in the middle of the
// banner. That decides how much the user sees when one of them fails.
TEST_F(DriverTest, TheVersionIsAskedForAfterTheSecondLineOfStars) {
  host.input = {"0"};
  Run();
  const Lines& j = host.journal;
  // Gives the position of the first match, so of the two short star lines it finds the upper one.
  // A missing entry gives the journal's size.
  auto at = [&](const std::string& entry) { return std::find(j.begin(), j.end(), entry) - j.begin(); };
  EXPECT_EQ(at("app version"), at("console: " + kStars25) + 1);
  EXPECT_LT(at("find install root"), at("console: " + kStars68));
}

// Blanks around the number, a plus sign and the hexadecimal forms "$2" and "0x4" are accepted,
// trailing letters are not. 4294967298 is 2^32 + 2: cut to 32 bits it would pass for option 2, so
// it has to be refused as too large.
TEST_F(DriverTest, OptionIsReadAsAWholeNumberFromOneToFour) {
  struct Case {
    const char* typed;
    int option;  // 0: the run ends with "Nenhuma das opções foi selecionada."
  } cases[] = {
      {"1", 1}, {" 3 ", 3}, {"$2", 2}, {"0x4", 4}, {"+3", 3}, {"3a", 0},
      {"0", 0}, {"5", 0},   {"-1", 0}, {"", 0},    {"4294967298", 0},
  };
  for (const Case& c : cases) {
    // Replaces the host alone. The stages and the seen_ values survive, which is why seen_option
    // is cleared by hand below: a refused option does not reach the stage that sets it, and the
    // previous row's number would remain.
    Reset();
    host.input = {c.typed, "", "", ""};
    seen_option = 0;
    int status = Run();
    EXPECT_EQ(seen_option, c.option) << c.typed;
    EXPECT_EQ(status, c.option ? 0 : 1) << c.typed;
    if (!c.option) {
      // The menu, then the report and the three lines of kFailureEnd.
      EXPECT_EQ(host.console.size(), kMenu.size() + 4) << c.typed;
      EXPECT_EQ(host.console[kMenu.size()], "Exception: Nenhuma das opções foi selecionada.");
    }
  }
}

TEST_F(DriverTest, EachOptionShowsItsNotices) {
  const Lines common_top = {kStars68,
                            "ATENÇÃO!!! Aguarde o término de todos os processos.",
                            "",
                            "Por Favor NÃO fechar as janelas enquanto elas estiverem em execução.",
                            kDashes68,
                            ""};
  const Lines observation = {"Observação: ",
                             " Após a instalação o Firebird 3 estará funcionando na porta 3053.",
                             ""};
  const Lines go_on = {"Para continuar pressione <ENTER>, caso contrário feche esta janela.",
                       kDashes68, ""};
  const std::string prerequisite1 =
      " 1. O banco de dados do cliente deve estar atualizado com a versão mais recente.";
  const std::string prerequisite2 = " 2. Servidor Firebird 2.1 iniciado como serviço.";
  struct Case {
    const char* option;
    Lines notices;
    bool waits;
  } cases[] = {
      {"1", Join({common_top, observation}), false},
      {"2", Join({common_top, {"Pré requisitos:", "", prerequisite1, prerequisite2, ""}, observation,
                  go_on}),
       true},
      {"3", Join({common_top, {"Pré requisitos:", "", prerequisite1, ""}, observation, go_on}),
       true},
      {"4", Join({common_top, {"Pré requisitos:", "", prerequisite1, prerequisite2, ""}, observation,
                  go_on}),
       true},
  };
  for (const Case& c : cases) {
    Reset();
    host.input = {c.option};
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.console, Join({kMenu, c.notices, Summary(std::stoi(c.option)), {"", kClosing}}))
        << "option " << c.option;
    // The reads: the option, the "Para continuar" wait when there is one, the closing wait.
    Lines reads_and_stages;
    // Keeping the reads and one stage is enough to show that the wait comes before the inputs are
    // gathered.
    for (const std::string& entry : host.journal)
      if (entry == "read line" || entry == "gather inputs") reads_and_stages.push_back(entry);
    Lines expected = c.waits ? Lines{"read line", "read line", "gather inputs", "read line"}
                             : Lines{"read line", "gather inputs", "read line"};
    EXPECT_EQ(reads_and_stages, expected) << "option " << c.option;
  }
}

// Both arguments lose their outer blanks. The word FIREBIRD itself ends up as the database name,
// and the second argument as the package.
TEST_F(DriverTest, FirebirdStartSelectsOptionOneWithoutMenuOrOpeningEntries) {
  host.args = {" FIREBIRD ", " D:\\Pacotes\\Firebird-3.zip "};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host.console,
            (Lines{"Pressione <ENTER> para iniciar a instalação do Firebird 3",
                   "",
                   kStars68,
                   "ATENÇÃO!!! Aguarde o término de todos os processos.",
                   "",
                   "Por Favor NÃO fechar as janelas enquanto elas estiverem em execução.",
                   kDashes68,
                   "",
                   "Observação: ",
                   " Após a instalação o Firebird 3 estará funcionando na porta 3053.",
                   "",
                   Summary(1)[0],
                   Summary(1)[1],
                   "",
                   kClosing}));
  EXPECT_EQ(seen_option, 1);
  EXPECT_EQ(seen_database, "FIREBIRD");
  EXPECT_EQ(seen_package, "D:\\Pacotes\\Firebird-3.zip");
  // There is no banner in this start, so nothing asks for the version.
  EXPECT_EQ(std::count(host.journal.begin(), host.journal.end(), "app version"), 0);
  // The opening entries are left out too: the log starts with what the run sequence added.
  EXPECT_EQ(LogFileLines(host), Join({{std::string(kStamp) + "Efetuando Backup"},
                                      Stamped(Summary(1)), {std::string(kStamp) + kClosing}}));
}

// Trimming removes tabs as well as blanks, and the comparison heeds case. A word that is not
// exactly FIREBIRD, such as "firebird" or "FIREBIRD2", is taken as a database name and the menu is
// shown. A third argument has no effect.
TEST_F(DriverTest, ArgumentsAreTrimmedAndOnlyTheExactWordStartsFirebird) {
  struct Case {
    Lines args;
    bool firebird_start;
    const char* database;
    const char* package;
  } cases[] = {
      {{}, false, "", ""},
      {{"firebird"}, false, "firebird", ""},
      {{"Firebird"}, false, "Firebird", ""},
      {{"\tFIREBIRD "}, true, "FIREBIRD", ""},
      {{"FIREBIRD2"}, false, "FIREBIRD2", ""},
      {{" C:\\Dados\\BANCO.FDB ", "pacote.zip", "ignored"}, false, "C:\\Dados\\BANCO.FDB",
       "pacote.zip"},
  };
  for (const Case& c : cases) {
    Reset();
    host.args = c.args;
    // Chooses option 1 in the rows that show the menu.
    host.input = {"1"};
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.console.front() == "Pressione <ENTER> para iniciar a instalação do Firebird 3",
              c.firebird_start)
        << c.database;
    EXPECT_EQ(seen_database, c.database);
    EXPECT_EQ(seen_package, c.package);
  }
}

// The folder is the program's path without the file name and without a closing backslash.
TEST_F(DriverTest, StartUpTakesTheFolderOfTheProgramAndTheInstallationFolder) {
  host.program_path = "D:\\Ferramentas\\Migra\\Updater.exe";
  host.input = {"1"};
  Run();
  EXPECT_EQ(seen_app_dir, "D:\\Ferramentas\\Migra");
  EXPECT_EQ(seen_install_root, "C:\\Program Files\\Firebird");
}

// The machine lock is taken before anything else. Of the three reads, the first takes the option,
// the second is option 2's wait after the notices and the last is the closing wait.
TEST_F(DriverTest, HandsOverToInputsThenCredentialsThenTheChecksThenTheRun) {
  host.input = {"2", ""};
  Run();
  Lines order;
  // Console and file entries carry a colon and are dropped, which leaves the lock, the stages and
  // the reads.
  for (const std::string& entry : host.journal)
    if (entry.find(':') == std::string::npos) order.push_back(entry);
  EXPECT_EQ(order, (Lines{"take machine lock", "find install root", "app version", "read line",
                          "read line", "gather inputs", "load credentials", "check before run",
                          "run sequence", "read line"}));
}

// The refusal comes before the log exists, so it names no log file, and the typed option 4 is not
// acted on.
TEST_F(DriverTest, ASecondCopyWhileOneRunsSaysSoAndTouchesNothing) {
  host.machine_lock_held_elsewhere = true;
  host.input = {"4"};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(host.console,
            (Lines{"Outra execução deste aplicativo está em andamento. Nada foi alterado.", "",
                   "Pressione <ENTER> para fechar."}));
  EXPECT_EQ(host.Actions(), (Lines{"take machine lock", "read line"}));  // no log, no menu
}

TEST_F(DriverTest, MissingCredentialsEndTheRunBeforeTheRunSequence) {
  stages.load_credentials = LoadCredentials;
  host.AddFile("C:\\Kit\\Updater.ini", "[credentials]\nLegacySysdbaPassword=abc\n");
  host.input = {"2", ""};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(std::count(host.journal.begin(), host.journal.end(), "run sequence"), 0);
  EXPECT_EQ(LogFileLines(host).back(),
            std::string(kStamp) +
                "Exception: Configuração SysdbaPassword ausente ou inválida em "
                "C:\\Kit\\Updater.ini (seção [credentials]): use somente letras e dígitos.");
}

TEST_F(DriverTest, AFailedCheckBeforeTheRunEndsItWithNothingButTheLogWritten) {
  stages.check_before_run = CheckBeforeRun;
  stages.gather_inputs = [](Context& ctx) {
    ctx.state.DatabaseDir = "C:\\Dados";
    ctx.state.DatabaseName = "C:\\Dados\\BANCO.FDB";
  };
  host.AddFile("C:\\Dados\\BANCO.FDB", "database");
  host.AddFile("C:\\Dados\\V3_BANCO.FDB", "an earlier run's");
  host.input = {"2", ""};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(std::count(host.journal.begin(), host.journal.end(), "run sequence"), 0);
  Lines changes;
  // What counts as a change is an action with a colon that is neither a read nor the removal of a
  // __temp file.
  for (const std::string& action : host.Actions())
    if (action.rfind("read", 0) != 0 && action.find(':') != std::string::npos &&
        action.rfind("delete: C:\\Kit\\__temp", 0) != 0)  // the failure path's own clean-up
      changes.push_back(action);
  EXPECT_EQ(changes, Lines{"write: Updater-09032021-140507.log"});
  const Lines log = LogFileLines(host);
  // The report spans three physical lines and carries the stamp on the first one alone.
  EXPECT_EQ(Lines(log.end() - 3, log.end()),
            (Lines{std::string(kStamp) + "Exception: Arquivos de uma execução anterior deste "
                                         "aplicativo foram encontrados:",
                   "C:\\Dados\\V3_BANCO.FDB",
                   "Descubra com o suporte qual arquivo é o banco em uso antes de mover ou "
                   "renomear qualquer um deles. Nada foi alterado."}));
}

// The log is written after the closing line, so it contains that line, and before the last wait,
// so it is already on disk while the window stays open.
TEST_F(DriverTest, SuccessShowsTheClosingLineThenWritesTheLogThenWaits) {
  host.input = {"1"};
  EXPECT_EQ(Run(), 0);
  // Seven entries: the stage, two summary lines, an empty line, the closing line, the log's write
  // and the last read.
  Lines tail(host.journal.end() - 7, host.journal.end());
  EXPECT_EQ(tail, (Lines{"run sequence", "console: " + Summary(1)[0], "console: " + Summary(1)[1],
                         "console: ", std::string("console: ") + kClosing,
                         "write: Updater-09032021-140507.log", "read line"}));
  EXPECT_EQ(LogFileLines(host),
            Join({{std::string(kStamp) + "******* PROCESSO INICIADO *******", kStamp,
                   std::string(kStamp) + "Efetuando Backup"},
                  Stamped(Summary(1)), {std::string(kStamp) + kClosing}}));
}

// The two calls of Warn are counted in ctx.findings. They do not stop the run: it still reaches
// the closing line, but the status becomes 2 instead of 0.
TEST_F(DriverTest, ARunWithWarningsSaysHowManyBeforeTheClosingLineAndEndsWith2) {
  stages.run_sequence = [](Context& ctx) {
    Warn(ctx.log, ctx.findings, "Criando os novos Domains", "o isql terminou com o código 1.");
    Warn(ctx.log, ctx.findings, "sc.exe stop FirebirdGuardianFirebird_2_1", "o sc terminou com o código 5.");
  };
  host.input = {"1"};
  EXPECT_EQ(Run(), 2);
  const std::string summary = "Concluído com 2 aviso(s); veja os detalhes no log da execução.";
  // The count, two summary lines, an empty line and the closing line make five. The log's tail
  // below is one shorter because the empty line is not logged.
  Lines tail(host.console.end() - 5, host.console.end());
  EXPECT_EQ(tail, Join({{summary}, Summary(1), {"", kClosing}}));
  Lines log = LogFileLines(host);
  Lines log_tail(log.end() - 4, log.end());
  EXPECT_EQ(log_tail,
            Join({{kStamp + summary}, Stamped(Summary(1)), {std::string(kStamp) + kClosing}}));
  EXPECT_EQ(host.journal.back(), "read line");
}

// Entries added before the step failed stay in the log, and the report follows them as the last
// one.
TEST_F(DriverTest, AFailedStepEndsThroughTheFailurePath) {
  host.AddFile("C:\\Kit\\__temp1.dat", "senha");
  host.AddFile("C:\\Kit\\__temp.dat", "senha");
  stages.run_sequence = [](Context& ctx) {
    ctx.log.Add("Efetuando Backup");
    throw Failure::Base("Arquivo VG_BACKUP_FILE.FBK não encontrado.");
  };
  host.input = {"1"};
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(host.Exists("C:\\Kit\\__temp1.dat"));
  EXPECT_FALSE(host.Exists("C:\\Kit\\__temp.dat"));
  Lines console_tail(host.console.end() - 4, host.console.end());
  EXPECT_EQ(console_tail, Join({{"Exception: Arquivo VG_BACKUP_FILE.FBK não encontrado."},
                                kFailureEnd}));
  Lines log = LogFileLines(host);
  EXPECT_EQ(log.back(), std::string(kStamp) + "Exception: Arquivo VG_BACKUP_FILE.FBK não encontrado.");
  EXPECT_EQ(log[log.size() - 2], std::string(kStamp) + "Efetuando Backup");
  Lines actions = host.Actions();
  // The files that hold passwords are removed before the log is written and before the wait, so
  // they are gone even if the log fails or the window is closed at the prompt.
  Lines tail(actions.end() - 4, actions.end());
  EXPECT_EQ(tail, (Lines{"delete: C:\\Kit\\__temp1.dat", "delete: C:\\Kit\\__temp.dat",
                         "write: Updater-09032021-140507.log", "read line"}));
}

// The failure comes before the banner and before the opening log entries, so neither appears. The
// report holds a line break: it is one console entry but two physical lines in the log, the second
// without a stamp.
TEST_F(DriverTest, FailureOfTheInstallationFolderShowsOnlyTheReport) {
  // The return type is spelled out because the body just throws; it would otherwise be deduced as
  // void and not fit the stage.
  stages.find_install_root = [](Host&) -> std::string {
    throw Failure::Base(
        "O Firebird instalado como DefaultInstance não é da versão 2.1.\r\nVersão encontrada: "
        "C:\\Firebird_2_5\\");
  };
  host.input = {"1"};
  EXPECT_EQ(Run(), 1);
  const std::string report =
      "Exception: O Firebird instalado como DefaultInstance não é da versão 2.1.\r\nVersão "
      "encontrada: C:\\Firebird_2_5\\";
  EXPECT_EQ(host.console, Join({{report}, kFailureEnd}));
  EXPECT_EQ(LogFileLines(host),
            (Lines{std::string(kStamp) +
                       "Exception: O Firebird instalado como DefaultInstance não é da versão 2.1.",
                   "Versão encontrada: C:\\Firebird_2_5\\"}));
}

// A Failure brings its own kind. bad_alloc is turned into a fixed kind and text, and another
// standard exception becomes "Exception: " followed by its what().
TEST_F(DriverTest, FailuresOfOtherKindsKeepTheirKindName) {
  struct Case {
    std::function<void(Context&)> step;
    const char* report;
  } cases[] = {
      {[](Context&) { throw Failure(kFileCreateErrorKind, "Cannot create file \"x\"."); },
       "EFCreateError: Cannot create file \"x\"."},
      {[](Context&) { throw std::bad_alloc(); }, "EOutOfMemory: Out of memory"},
      {[](Context&) { throw std::runtime_error("inesperado"); }, "Exception: inesperado"},
  };
  for (const Case& c : cases) {
    Reset();
    stages.gather_inputs = c.step;
    host.input = {"1"};
    EXPECT_EQ(Run(), 1) << c.report;
    EXPECT_EQ(host.console[host.console.size() - 4], c.report);
    EXPECT_EQ(LogFileLines(host).back(), std::string(kStamp) + c.report);
  }
}

// The run itself succeeds and shows its closing line, then the first write of the log fails. The
// failure path adds that report to the log and writes it whole again, so the file holds both the
// closing line and the report, and the status is 1.
TEST_F(DriverTest, ALogThatCannotBeWrittenOnSuccessIsReportedAndWrittenAgain) {
  struct FirstLogWriteFails : FirebirdFakeHost {
    bool failed = false;
    std::unique_ptr<OutputFile> CreateForWrite(const std::string& path) override {
      if (!failed) {
        failed = true;
        throw Failure(kFileWriteErrorKind, "Error writing file \"" + path + "\". Disco cheio.");
      }
      return FakeHost::CreateForWrite(path);
    }
  } flaky;
  flaky.input = {"1"};
  // The stages belong to the fixture and note their names in its host, not in flaky. The checks
  // below therefore look at flaky's console and log and leave its journal aside.
  EXPECT_EQ(RunWizard(flaky, stages), 1);
  const std::string report =
      "EWriteError: Error writing file \"Updater-09032021-140507.log\". Disco cheio.";
  Lines console_tail(flaky.console.end() - 6, flaky.console.end());
  EXPECT_EQ(console_tail, Join({{"", kClosing, report}, kFailureEnd}));
  EXPECT_EQ(LogFileLines(flaky),
            Join({{std::string(kStamp) + "******* PROCESSO INICIADO *******", kStamp,
                   std::string(kStamp) + "Efetuando Backup"},
                  Stamped(Summary(1)),
                  {std::string(kStamp) + kClosing, std::string(kStamp) + report}}));
}

// The log is refused both after the run and again on the failure path. The two failures are the
// same, so it is shown once, and no line points to a log that does not exist.
TEST_F(DriverTest, ALogFolderThatCannotBeWrittenShowsTheLogsFailureOnce) {
  host.DenyWrite("Updater-09032021-140507.log");
  host.input = {"1"};
  EXPECT_EQ(Run(), 1);
  Lines console_tail(host.console.end() - 5, host.console.end());
  EXPECT_EQ(console_tail,
            Join({{"", kClosing,
                   "EFCreateError: Cannot create file \"Updater-09032021-140507.log\". Acesso "
                   "negado.\r\n"},
                  kFailureEndWithoutLog}));
  EXPECT_EQ(host.journal.back(), "read line");
}

// Here the run fails first and the log second. These are different failures, so both appear, the
// cause of the run's end before the log's.
TEST_F(DriverTest, ALogThatCannotBeWrittenOnFailureShowsBothReports) {
  host.DenyWrite("Updater-09032021-140507.log");
  host.input = {"7"};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(host.console,
            Join({kMenu,
                  {"Exception: Nenhuma das opções foi selecionada.",
                   "EFCreateError: Cannot create file \"Updater-09032021-140507.log\". Acesso "
                   "negado.\r\n"},
                  kFailureEndWithoutLog}));
  EXPECT_EQ(host.journal.back(), "read line");
}

// The number counts from 0: writes 0, 1 and 2 get through and the fourth fails. The failure's
// report cannot reach the console any more, but it is still in the log.
TEST_F(DriverTest, AConsoleThatFailsDoesNotLoseTheReport) {
  host.fail_console_write_at = 3;
  host.input = {"1"};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(host.console, (Lines{kStars68, kStars25, "**** VERSÃO 1.2.3.4 ****"}));
  EXPECT_EQ(LogFileLines(host).back(), std::string(kStamp) + "EInOutError: I/O error 105");
  EXPECT_EQ(host.journal.back(), "read line");
}

// With the very first console write failing and the log denied, nothing can tell the user what
// happened. The status and the closing wait must still come.
TEST_F(DriverTest, AConsoleAndALogThatBothFailStillEndTheRun) {
  host.fail_console_write_at = 0;
  host.DenyWrite("Updater-09032021-140507.log");
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(host.console.empty());
  EXPECT_EQ(host.journal.back(), "read line");
}

// The typed "x" is no option, so the failure path runs and cleans up. A program in a drive root or
// on a network share must give paths without a doubled or lost backslash.
TEST_F(DriverTest, ScriptFilesAreDeletedBesideTheProgram) {
  struct Case {
    const char* program;
    Lines deletes;
  } cases[] = {
      {"C:\\Kit\\Updater.exe", {"delete: C:\\Kit\\__temp1.dat", "delete: C:\\Kit\\__temp.dat"}},
      {"E:\\Updater.exe", {"delete: E:\\__temp1.dat", "delete: E:\\__temp.dat"}},
      {"\\\\servidor\\kit\\Updater.exe",
       {"delete: \\\\servidor\\kit\\__temp1.dat", "delete: \\\\servidor\\kit\\__temp.dat"}},
  };
  for (const Case& c : cases) {
    Reset();
    host.program_path = c.program;
    host.input = {"x"};
    EXPECT_EQ(Run(), 1);
    // The deletions are in the journal although no such files were laid out: they are attempted
    // whether or not the files exist.
    Lines deletes;
    for (const std::string& entry : host.journal)
      if (entry.rfind("delete: ", 0) == 0) deletes.push_back(entry);
    EXPECT_EQ(deletes, c.deletes) << c.program;
  }
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

// The driver with its real stages, on a site laid out in memory: the program in C:\Migracao,
// started from there, with the database as its first argument.
struct WholeRunTest : ::testing::Test {
  // Updater.ini is not laid out here. Tests that get past the credentials add it themselves, and
  // one relies on its absence.
  FirebirdFakeHost host;
  WholeRunTest() {
    host.cwd = "C:\\Migracao";
    host.program_path = "C:\\Migracao\\Updater.exe";
    host.AddDir("C:\\Migracao");
    host.AddFile("C:\\Dados\\BANCO.FDB", "database");
    host.AddFile("C:\\Migracao\\ScriptCriaProcedurePrivileges.sql", "-- procedures\r\n");
    host.args = {"C:\\Dados\\BANCO.FDB"};
  }
};

// LegacySysdbaPassword is left out because option 3 does not need it. The values differ, so a
// leaked one can be told by name.
const std::string kCredentialsIni =
    "[credentials]\r\nSysdbaPassword=SenhaSysdba3\r\nAppAdminPassword=SenhaAdmin3\r\n"
    "AppSubAdminPassword=SenhaSubAdmin3\r\nAppUserPassword=SenhaUser3\r\n";

// The typed lines are the option and the wait after the notices. Besides the normal ending, the
// test checks that no password is left behind in the script files, the log or the console.
TEST_F(WholeRunTest, Option3RunsToTheClosingLineAndExitsZero) {
  host.AddFile("C:\\Migracao\\Updater.ini", kCredentialsIni);
  host.input = {"3", ""};
  EXPECT_EQ(RunWizard(host), 0);
  Lines console_tail(host.console.end() - 2, host.console.end());
  EXPECT_EQ(console_tail, (Lines{"", kClosing}));
  EXPECT_EQ(host.journal.back(), "read line");
  Lines log = LogFileLines(host, "C:\\Migracao\\Updater-09032021-140507.log");
  EXPECT_EQ(log.front(), std::string(kStamp) + "******* PROCESSO INICIADO *******");
  EXPECT_EQ(log.back(), std::string(kStamp) + kClosing);
  EXPECT_FALSE(host.Exists("C:\\Migracao\\__temp1.dat"));
  EXPECT_FALSE(host.Exists("C:\\Migracao\\__temp.dat"));
  const std::string log_text = host.Content("C:\\Migracao\\Updater-09032021-140507.log");
  // The passwords are plain ASCII, so they can be searched for in the log's bytes without
  // converting the code page.
  for (const char* secret : {"SenhaSysdba3", "SenhaAdmin3", "SenhaSubAdmin3", "SenhaUser3"}) {
    EXPECT_EQ(log_text.find(secret), std::string::npos) << secret;
    for (const std::string& line : host.console)
      EXPECT_EQ(line.find(secret), std::string::npos) << secret << " shown in: " << line;
  }
}

// One login of the final check is made to fail. The report then has a heading and one line per
// problem, made of the user's name and the error.
TEST_F(WholeRunTest, ALoginThatFailsEndsOption3WithTheReportAndNoClosingLine) {
  host.AddFile("C:\\Migracao\\Updater.ini", kCredentialsIni);
  host.logins.errors["VIRORODIRIVO"] = "Your user name and password are not defined.";
  host.input = {"3", ""};
  EXPECT_EQ(RunWizard(host), 1);
  // The step's heading, an empty line, the report and the three lines that follow a failure.
  Lines console_tail(host.console.end() - 6, host.console.end());
  EXPECT_EQ(console_tail, (Lines{"Criando regras, usuários, atribuindo permissões", "",
                                 "Exception: A conferência dos acessos encontrou problemas:\r\n"
                                 "VIRORODIRIVO: Your user name and password are not defined.",
                                 " Log desta execução: C:\\Migracao\\Updater-09032021-140507.log.",
                                 "", "Pressione <ENTER> para fechar."}));
  // The file used for the login check must be gone after a failure as well.
  EXPECT_FALSE(host.Exists("C:\\Migracao\\__conferencia.dat"));
  const std::string log_text = host.Content("C:\\Migracao\\Updater-09032021-140507.log");
  EXPECT_EQ(log_text.find(kClosing), std::string::npos);
  for (const char* secret : {"SenhaSysdba3", "SenhaAdmin3", "SenhaSubAdmin3", "SenhaUser3"})
    EXPECT_EQ(log_text.find(secret), std::string::npos) << secret;
}

// The four numbers are joined by dots: 7, 0, 12 and 3 give 7.0.12.3. The invalid option 9 ends the
// run right after the banner.
TEST_F(WholeRunTest, TheBannerShowsTheVersionOfTheProgramFile) {
  host.file_version = FileVersion{{7, 0, 12, 3}};
  host.input = {"9"};
  EXPECT_EQ(RunWizard(host), 1);
  ASSERT_GE(host.console.size(), 3u);
  EXPECT_EQ(host.console[2], "**** VERSÃO 7.0.12.3 ****");
}

// Two lines of stars are already out when the version fails; the report and its three closing
// lines make six. The menu does not appear.
TEST_F(WholeRunTest, AVersionThatCannotBeReadEndsTheRunAfterTheStars) {
  host.file_version = std::nullopt;
  host.input = {"3"};
  EXPECT_EQ(RunWizard(host), 1);
  ASSERT_EQ(host.console.size(), 6u);
  EXPECT_EQ(host.console[0], kStars68);
  EXPECT_EQ(host.console[1], kStars25);
  // Just the kind is compared, not the wording that follows it.
  EXPECT_EQ(host.console[2].rfind("EOSError: ", 0), 0u) << host.console[2];
}

// The real input stage has already run when the credentials turn out to be missing, so this also
// shows that gathering inputs changes nothing on the site.
TEST_F(WholeRunTest, MissingCredentialsEndTheRunBeforeAnyChildOrScript) {
  host.input = {"3", ""};
  EXPECT_EQ(RunWizard(host), 1);
  for (const std::string& action : host.Actions()) {
    auto starts = [&](const char* prefix) { return action.rfind(prefix, 0) == 0; };
    // Reads and deletions are let through, since the failure path removes the script files. The
    // run's own log is the one write allowed.
    bool changes = starts("run(") || starts("move: ") || starts("copy: ") || starts("mkdir: ") ||
                   (starts("write: ") && action != "write: Updater-09032021-140507.log");
    EXPECT_FALSE(changes) << action;
  }
  const std::string report = host.console[host.console.size() - 4];
  EXPECT_EQ(report.rfind("Exception: Não foi possível ler o arquivo de configuração "
                         "C:\\Migracao\\Updater.ini.", 0),
            0u)
      << report;
}

}  // namespace
}  // namespace updater
