/*
 * Runs the whole sequence of steps against a site held in memory and compares the recorded
 * actions, log entries, window titles and findings with what is expected. Expected rows give the
 * order of console text, pauses and file actions, while the step table read from
 * STEP_COMMANDS_FILE supplies the command lines; Select joins the two for one option. Site answers
 * the tools through host.on_run. A test can make one tool fail by saving that handler, putting its
 * own in front and passing the other calls on, because the saved one makes the files and listings
 * that later steps check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "failure.h"
#include "firebird_fake_host.h"
#include "gbak_fixtures.h"
#include "migration_site.h"
#include "text_look_answer.h"
#include "firebird/text_bytes.h"
#include "firebird/login_check.h"
#include "firebird/option_set.h"
#include "run/rehearsal_measurements.h"
#include "run/run_sequence.h"
#include "funcoes.h"
#include "host/path_parts.h"

namespace updater {
namespace {

using testing::FakeChild;
using testing::FakeHost;
using testing::FakeServices;
using testing::FirebirdFakeHost;
using testing::GbakFixture;
using testing::LayOutMigrationSite;
using testing::PrepareMigrationRun;
using testing::StartedTool;
using testing::TextLookAnswer;
using testing::WithCrLf;

const std::string kRoot = "C:\\Program Files (x86)\\Firebird";
// LogMessages keeps the entries that start with exactly this text and cuts it off, the closing
// blank included. An entry stamped with another time would be left out of the comparison, so this
// must agree with the clock of the fake host.
const std::string kStamp = "09/03/2021 14:05:07 ";

// What gbak -v lists of the site's database, as Firebird 3's gbak words it.
const std::string kBackupListing =
    "gbak:    writing index RDB$PRIMARY1\r\n"
    "gbak:    writing index IX_CIDADE_NOME\r\n"
    "gbak:    writing data for table CIDADE\r\n"
    "gbak:2 records written\r\n"
    "gbak:    writing data for table VAZIA\r\n"
    "gbak:0 records written\r\n";
// VAZIA is missing here although the backup lists it with 0 records. The reconciliation takes the
// missing table as 0 records, so the two listings still agree and the log counts 2 tables.
const std::string kRestoreListing =
    "gbak:    restoring index RDB$PRIMARY1\r\n"
    "gbak:    restoring index IX_CIDADE_NOME\r\n"
    "gbak:restoring data for table CIDADE\r\n"
    "gbak:   2 records restored\r\n";
// The counts come from the two listings: CIDADE and VAZIA make 2 tables, 2 + 0 records make 2, and
// RDB$PRIMARY1 and IX_CIDADE_NOME make 2 indices. The leading "log: " marks a Row for the run log;
// tests that search the log itself drop it with substr(5).
const std::string kReconciled =
    "log: Conferência: 2 tabelas, 2 registros e 2 índices iguais no backup e no restore.";

// The tools of the site as the tests pick them out among those started.
bool IsBackup(const StartedTool& tool) { return tool.Is("gbak.exe") && tool.Has("-b"); }
// A restore; through the kit in the folder `kit` when one is given.
bool IsRestore(const StartedTool& tool, const std::string& kit = "") {
  // An empty kit matches the restores of both kits. Option 4 has two of them, step 19 through
  // Firebird_2_1 and step 51 through Firebird_3_0, so a test aimed at one of them has to name its
  // kit.
  return tool.Is("gbak.exe") && tool.Has("-c") && (kit.empty() || tool.kit == kit);
}
using ToolPick = std::function<bool(const StartedTool&)>;
// The tool `name` with each of `arguments` (an argument's whole text each), from the kit in
// the folder `kit` when one is given.
ToolPick Picks(std::string name, std::vector<std::string> arguments, std::string kit = "") {
  return [name, arguments, kit](const StartedTool& tool) {
    // With no arguments given, all_of over the empty list is true, so Picks("ZuZudu.exe", {})
    // matches any run of that tool.
    return tool.Is(name) && (kit.empty() || tool.kit == kit) &&
           std::all_of(arguments.begin(), arguments.end(),
                       [&tool](const std::string& argument) { return tool.Has(argument); });
  };
}

// One expected line of the journal ("console: ...", "sleep: ...", file operations) or of the
// run log ("log: ..."), under the number of the step that produces it; or, made by Child, a
// child process that the step starts.
struct Row {
  // Used to choose rows and not to sort them: Select drops the row when the option does not run
  // this step, and otherwise keeps it in the place where the list has it.
  int step;
  std::string line;
  // Select treats a value of 0 or more as a child process and ignores `line`; the -1 default
  // leaves the row as plain text.
  int show = -1;  // a child process: how its window is shown (its command line: see Select)
};

// The step starts its next child process, shown (1) or hidden (0).
Row Child(int step, int show) { return {step, "", show}; }

// Builds the journal entry of a started tool: Run(0, "sc.exe query X") gives "run(0): sc.exe query
// X @ C:\Migracao". The working folder is fixed, so it fits runs started from there. In the body
// of a TEST_F it is called as updater::Run, because testing::Test has a member named Run that
// hides it.
std::string Run(int show, const std::string& command) {
  return "run(" + std::to_string(show) + "): " + command + " @ C:\\Migracao";
}

// --- The step table, from the file that the Wine and end-to-end tests read too -----------------

// A step as the file lists it.
struct ListedStep {
  std::string options_field;          // as written, the same on every line of the step
  std::set<int> options;              // the options that run the step
  bool firebird15_only = false;       // only on a site with a Firebird_1_5 folder
  std::vector<std::string> commands;  // with this site's values, in the order the step starts them
};
using StepTable = std::map<int, ListedStep>;

// The restore's switches of a site whose texts have no accents (the table's {FSS}).
const std::string kNoAccentSwitches = " -fix_fss_d ISO8859_1 -fix_fss_m ISO8859_1";

// This site's values in place of the table's placeholders.
std::string OnThisSite(std::string line) {
  // The value of {FSS} carries its own leading blank, so the test of texts already in UTF-8 can
  // remove the switches and their separator in one piece.
  const std::pair<std::string, std::string> values[] = {
      {"{ROOT}", kRoot},         {"{DB}", "C:\\Dados"},     {"{APP}", "C:\\Migracao"},
      {"{LEGACY}", "legacypw"},  {"{SYSDBA}", "sysdbapw"},
      {"{FSS}", kNoAccentSwitches},
  };
  // A placeholder may come up more than once in a line. After a replacement the search goes on
  // behind the inserted value, which keeps it from reading that value again and looping if the
  // value held the placeholder's own text.
  for (const auto& [placeholder, value] : values) {
    for (std::size_t at = line.find(placeholder); at != std::string::npos;
         at = line.find(placeholder, at + value.size()))
      line.replace(at, placeholder.size(), value);
  }
  return line;
}

// Reads a whole number that fills `text`; false for anything else.
bool ReadWholeNumber(std::string_view text, int* out) {
  // from_chars stops at the first character that is not part of the number, so comparing `stop`
  // with the end refuses "12x". It also accepts a minus sign; the callers refuse such numbers by
  // their own lower bounds. When nothing could be read, `*out` keeps its old value.
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return !text.empty() && error == std::errc() && stop == text.data() + text.size();
}

// Reads an OPTIONS field ("1,2,4", or "1,2,4 if Firebird_1_5") into `step`; false when it does
// not read as such.
bool ReadOptions(const std::string& field, ListedStep* step) {
  constexpr std::string_view kFirebird15Only = " if Firebird_1_5";
  std::string_view numbers = field;
  // The size test comes first, as the subtraction below would wrap around on a shorter field. It
  // asks for more than the suffix, so a field that holds the suffix and no numbers stays uncut and
  // fails as a number.
  step->firebird15_only = numbers.size() > kFirebird15Only.size() &&
                          numbers.substr(numbers.size() - kFirebird15Only.size()) == kFirebird15Only;
  if (step->firebird15_only) numbers.remove_suffix(kFirebird15Only.size());
  int last = 0;
  // Takes one number per pass. Comparing with `last`, which starts at 0, refuses zero, negative
  // numbers, duplicates and a falling order at once. "1,2,4" passes; "2,1" fails at its second
  // number with 2 already stored in step->options.
  while (true) {
    const std::size_t comma = numbers.find(',');
    int option = 0;
    // Without a comma, find gives npos and substr takes the rest. A comma at the end leaves an
    // empty rest for the next pass, which does not read as a number, so "1," is refused.
    if (!ReadWholeNumber(numbers.substr(0, comma), &option) || option <= last || option > 4)
      return false;
    step->options.insert(option);
    last = option;
    if (comma == std::string_view::npos) return true;
    numbers.remove_prefix(comma + 1);
  }
}

// Reads STEP_COMMANDS_FILE ("STEP|OPTIONS|command line" a line, # comments): a line that does
// not read as such, a step out of order, a step whose lines name different options or a
// placeholder the site has no value for is a failure.
StepTable ReadStepTable() {
  StepTable table;
  std::ifstream file(STEP_COMMANDS_FILE);
  if (!file) {
    ADD_FAILURE() << "cannot read " << STEP_COMMANDS_FILE;
    return table;
  }
  int last_step = 0;
  std::string line;
  // The count goes up for comments and blank lines too, so `where` gives the line's true place in
  // the file.
  for (int number = 1; std::getline(file, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    const std::string where = std::string(STEP_COMMANDS_FILE) + ":" + std::to_string(number) + ": ";
    const std::size_t bar = line.find('|');
    // Passes npos on when the first bar is missing. One test of `second_bar` below then covers a
    // line with no bar and a line with one.
    const std::size_t second_bar = bar == std::string::npos ? bar : line.find('|', bar + 1);
    int step = 0;
    // The bars are checked before the number is read from the text in front of them. The same step
    // may come again on the next line, for a step that starts several tools, but a smaller number
    // is refused.
    if (second_bar == std::string::npos ||
        !ReadWholeNumber(std::string_view(line).substr(0, bar), &step) || step < last_step) {
      ADD_FAILURE() << where << "not a step in order: " << line;
      continue;
    }
    const std::string options = line.substr(bar + 1, second_bar - bar - 1);
    // Makes the entry even when the line names no command. Select needs it there to know that the
    // step runs, and a step without child processes is a normal case.
    ListedStep& listed = table[step];
    // A new number opens a step and its options are read once; a repeated number must carry the
    // same options text. last_step starts at 0, so a first step numbered 0 would be taken for a
    // repeated one and reported: the numbers start at 1.
    if (step != last_step) {
      listed.options_field = options;
      if (!ReadOptions(options, &listed)) ADD_FAILURE() << where << "not a list of options: " << line;
    } else if (options != listed.options_field) {
      ADD_FAILURE() << where << "other options than the step's line before: " << line;
    } else if (listed.commands.empty()) {
      // An earlier line of this step had nothing after its second bar, which says that it starts
      // no child. A further line contradicts that, whether or not it holds a command.
      ADD_FAILURE() << where << "a second line of a step that starts nothing: " << line;
    }
    last_step = step;
    if (second_bar + 1 == line.size()) continue;  // the step starts no child process
    std::string on_this_site = OnThisSite(line.substr(second_bar + 1));
    // The known placeholders are gone by now, so a brace that is left belongs to a name without a
    // value. A literal brace in a command would be reported as well.
    if (on_this_site.find('{') != std::string::npos) {
      ADD_FAILURE() << where << "unknown placeholder: " << line;
    }
    listed.commands.push_back(std::move(on_this_site));
  }
  return table;
}

// Written out in full because the step table does not list the program's own checks, and a Child
// row would take a command meant for a tool of the step. The look at the privileges uses the same
// script name and isql but adds -nodbtriggers, so a search for this text does not find that look.
const std::string kLoginCheck = Run(0,
    "\"" + kRoot + "\\Firebird_3_0\\isql.exe\" -q -m -i C:\\Migracao\\__conferencia.dat");
// The same logins through the 2.1 kit's client.
const std::string kLegacyClientCheck = Run(0,
    "\"" + kRoot + "\\Firebird_2_1\\bin\\isql.exe\" -q -m -i C:\\Migracao\\__conferencia.dat");
const std::string kLegacyClientProof =
    "log: Conferência: o cliente do Firebird 2.1 também entra pela porta 3053 (SYSDBA, "
    "VIRORODIRIVO, VGSUBADMINSAUDE e VGUSERSAUDE).";

// The services of the step table, asked about before the first step (their answers go to the
// run log only).
std::vector<Row> ServiceQueries(int step) {
  // The order of the names is the order in which the queries must appear in the journal. The rows
  // are finished command lines, not Child rows, since no step of the table starts these queries.
  std::vector<Row> rows;
  for (const char* name : {"FirebirdGuardianDefaultInstance", "FirebirdServerDefaultInstance",
                           "FirebirdGuardianFirebird_2_1", "FirebirdServerFirebird_2_1",
                           "FirebirdServerFirebird_3"})
    rows.push_back({step, Run(0, std::string("sc.exe query ") + name)});
  return rows;
}

// The program's look at the texts that the restore on Firebird 3 converts, on a database that
// holds none with accents: before anything changes and after step 40 through 2.1, after step
// 51 through Firebird 3.
const std::string kNoAccentedMetadata = "log: Conferência: textos dos metadados: nenhum acentuado.";
const std::string kNoAccentedValues =
    "log: Conferência: valores das colunas UNICODE_FSS: nenhum acentuado.";
// The three rows are the script's whole life: written, run by isql in a hidden window, deleted.
// Callers pick them by position, and [1] is the command line. The step number does not enter the
// texts, so a test that wants just the texts may pass 0.
std::vector<Row> Look(int step, const char* kit, const std::string& script) {
  return {{step, "write: C:\\Migracao\\" + script},
          {step, Run(0, "\"" + kRoot + "\\" + kit + "\\isql.exe\" -q -m -nodbtriggers -i C:\\Migracao\\" +
                            script)},
          {step, "delete: C:\\Migracao\\" + script}};
}
std::vector<Row> TextLook(int step, const char* kit) { return Look(step, kit, "__textos.dat"); }
// The look at the 2.1 database (the survey, with the texts or without them).
std::vector<Row> SiteLook(int step) { return Look(step, "Firebird_2_1\\bin", "__verificacao.dat"); }
// The look at the roles' privileges after the logins, on a database whose roles hold them.
std::vector<Row> PrivilegesLook(int step) {
  // Adds the log entry as a fourth row, [3]. The lists below name the rows one by one, because a
  // braced list cannot take in a whole vector of rows.
  std::vector<Row> rows = Look(step, "Firebird_3_0", "__conferencia.dat");
  rows.push_back({step, "log: Conferência: os papéis SUBADMIN e USERS têm os privilégios pedidos "
                        "em 12 tabelas e 3 visões."});
  return rows;
}
std::vector<Row> WithTheDecision(std::vector<Row> rows, int step) {
  rows.push_back({step, kNoAccentedMetadata});
  rows.push_back({step, kNoAccentedValues});
  return rows;
}

// Where the table ends: option 1, which logs into no database, proves the new server there.
constexpr int kAfterTheTable = 61;
// Select checks for kAfterTheTable before it looks a step up, so its rows need no entry in the
// file and depend on this option alone.
constexpr int kOptionThatProvesTheServer = 1;

// Option 4 on a site with Firebird 1.5, database C:\Dados\BANCO.FDB, program in C:\Migracao.
std::vector<Row> Option4Rows() {
  // The first look runs only where a database migrates: under a step that only options 2 and
  // 4 run, before the queries of the services.
  std::vector<Row> rows = WithTheDecision(SiteLook(11), 11);
  // The rows stand in journal order and the step number acts as a filter. That is how the first
  // look, tagged 11, can come before the queries tagged 1 and still be dropped for option 1.
  for (const Row& row : ServiceQueries(1)) rows.push_back(row);
  // Child rows hold the place and the window of a tool, and its command line comes from the table.
  // The gbak runs of steps 17, 19, 40 and 51 are shown (1), the other tools hidden (0); the
  // listing that gbak prints follows its child after a bare console line.
  const std::vector<Row> steps = {
    {1, "console: "},
    {2, "console: ****** PROCESSANDO ******"},
    Child(4, 0), {4, "console: "}, {4, "sleep: 1000"},
    Child(5, 0), {5, "console: "},
    Child(6, 0), {6, "console: "},
    {9, "log: Voltando configuração original caso já tenham rodado este aplicativo."},
    Child(10, 0), {10, "console: "},
    Child(11, 0), {11, "console: "},
    Child(12, 0), {12, "console: "},
    Child(13, 0), {13, "console: "}, {13, "sleep: 1500"},
    Child(14, 0), {14, "console: "},
    Child(15, 0), {15, "console: "}, {15, "sleep: 1000"},
    {16, "console: "}, SiteLook(16)[0], SiteLook(16)[1], SiteLook(16)[2],
    {17, "console: Efetuando Backup"}, {17, "log: Efetuando Backup"},
    Child(17, 1), {17, "console: "}, {17, "console: " + kBackupListing}, {17, "sleep: 1000"},
    {18, "console: Guardando banco de dados original"}, {18, "log: Guardando banco de dados original"},
    {18, "move: C:\\Dados\\BANCO.FDB -> C:\\Dados\\BKP_ORIGINAL_BANCO.FDB"},
    {19, "console: Efetuando restore"}, {19, "log: Efetuando restore"},
    Child(19, 1), {19, "console: "}, {19, "console: " + kRestoreListing}, {19, kReconciled},
    {20, "console: Guardando o backup original"}, {20, "log: Guardando o backup original"},
    {20, "move: C:\\Dados\\VG_BACKUP_FILE.FBK -> C:\\Dados\\BKP_ORIGINAL_VG_BACKUP_FILE.FBK"},
    {21, "console: Criando IBEBlock e extraindo metadata original"},
    {21, "log: Criando IBEBlock e extraindo metadata original"},
    {21, "write: Comando_metadata_original.sql"},
    Child(22, 0), {22, "console: "},
    {22, "delete: Comando_metadata_original.sql"},
    {24, "console: Removendo todos os indices"}, {24, "log: Removendo todos os indices"},
    Child(24, 0), {24, "console: "}, {24, "sleep: 1000"},
    {25, "console: Criando IBEBlock e extraindo metadata modificado"},
    {25, "log: Criando IBEBlock e extraindo metadata modificado"},
    {25, "write: Comando_metadata_modificado.sql"},
    Child(26, 0), {26, "console: "},
    {26, "delete: Comando_metadata_modificado.sql"},
    {28, "console: Executando ZuZudu para extrair as diferenças entre os 2 metadatas"},
    {28, "log: Executando ZuZudu para extrair as diferenças entre os 2 metadatas"},
    Child(28, 0), {28, "console: "},
    {30, "console: Criando os novos Domains"}, {30, "log: Criando os novos Domains"},
    Child(30, 0), {30, "console: "}, {30, "sleep: 1000"},
    {31, "console: Alterando e atribuindo todos os novo domínios no banco de dados"},
    {31, "log: Alterando e atribuindo todos os novo domínios no banco de dados"},
    Child(31, 0), {31, "console: "}, {31, "sleep: 1000"},
    {32, "console: Recriando os índices"}, {32, "log: Recriando os índices"},
    Child(32, 0), {32, "console: "}, {32, "sleep: 1000"},
    {33, "console: Parando serviço do firebird 2.1"}, {33, "log: Parando serviço do firebird 2.1"},
    Child(33, 0), {33, "console: "},
    Child(34, 0), {34, "console: "}, {34, "sleep: 1000"},
    {35, "console: Deletando serviço do firebird 2.1"}, {35, "log: Deletando serviço do firebird 2.1"},
    Child(35, 0), {35, "console: "},
    Child(36, 0), {36, "console: "},
    {37, "sleep: 1000"},
    {38, "console: Instalando serviço do Firebird 2.1 com o novo nome"},
    {38, "log: Instalando serviço do Firebird 2.1 com o novo nome"},
    Child(38, 0), {38, "console: "}, {38, "sleep: 1000"},
    {39, "console: Iniciando o serviço do Firebird 2.1"}, {39, "log: Iniciando o serviço do Firebird 2.1"},
    Child(39, 0), {39, "console: "}, SiteLook(39)[0], SiteLook(39)[1], SiteLook(39)[2],
    {39, "sleep: 1000"},
    {40, "console: Efetuando backup"}, {40, "log: Efetuando backup"},
    Child(40, 1), {40, "console: "}, {40, "console: " + kBackupListing},
    {40, "log: Conferência: os 2 índices do banco original foram recriados."},
    TextLook(40, "Firebird_2_1\\bin")[0], TextLook(40, "Firebird_2_1\\bin")[1],
    TextLook(40, "Firebird_2_1\\bin")[2], {40, kNoAccentedMetadata}, {40, kNoAccentedValues},
    {41, "mkdir: " + kRoot + "\\Firebird_3_0"},
    {42, "console: Instalando o Firebird 3"}, {42, "log: Instalando o Firebird 3"},
    {43, "console: Alterando firebird.conf"}, {43, "log: Alterando firebird.conf"},
    {43, "delete: " + kRoot + "\\Firebird_3_0\\firebird.conf"},
    {43, "copy: C:\\Migracao\\firebird.conf -> " + kRoot + "\\Firebird_3_0\\firebird.conf"},
    {44, "console: Instalando o serviço do Firebird 3"}, {44, "log: Instalando o serviço do Firebird 3"},
    Child(44, 0), {44, "console: "},
    {45, "sleep: 1000"},
    {46, "console: Iniciando o serviço do Firebird 3"}, {46, "log: Iniciando o serviço do Firebird 3"},
    Child(46, 0), {46, "console: "},
    Child(48, 0), {48, "console: "},
    Child(49, 0), {49, "console: "},
    {50, "console: Criando usuário SuperAdmin"}, {50, "log: Criando usuário SuperAdmin"},
    {50, "write: C:\\Migracao\\__temp1.dat"},
    Child(50, 0), {50, "console: "}, {50, "delete: C:\\Migracao\\__temp1.dat"},
    {51, "console: Efetuando restore na versão 3"}, {51, "log: Efetuando restore na versão 3"},
    Child(51, 1), {51, "console: "}, {51, "console: " + kRestoreListing}, {51, kReconciled},
    TextLook(51, "Firebird_3_0")[0], TextLook(51, "Firebird_3_0")[1],
    TextLook(51, "Firebird_3_0")[2],
    {51, "log: Conferência: 0 textos dos metadados, 0 valores de 0 colunas UNICODE_FSS e 0 "
         "geradores iguais no Firebird 2.1 e no Firebird 3."},
    {52, "sleep: 1000"},
    Child(53, 0), {53, "console: "},
    {53, "delete: " + kRoot + "\\Firebird_3_0\\databases.conf"},
    {53, "write: " + kRoot + "\\Firebird_3_0\\databases.conf"}, {53, "sleep: 1000"},
    Child(53, 0), {53, "console: "}, {53, "sleep: 500"},
    {54, "console: Criando usuário SuperAdmin"}, {54, "log: Criando usuário SuperAdmin"},
    {54, "write: C:\\Migracao\\__temp1.dat"},
    Child(54, 0), {54, "console: "}, {54, "delete: C:\\Migracao\\__temp1.dat"},
    {55, "console: Criando a procedure responsável por setar os privilegios"},
    {55, "log: Criando a procedure responsável por setar os privilegios"},
    Child(55, 0), {55, "console: "},
    {55, "console: Criando regras, usuários, atribuindo permissões"},
    {55, "log: Criando regras, usuários, atribuindo permissões"},
    {55, "write: C:\\Migracao\\__temp.dat"},
    Child(55, 0), {55, "console: "}, {55, "delete: C:\\Migracao\\__temp.dat"},
    {55, "write: C:\\Migracao\\__conferencia.dat"}, {55, kLoginCheck},
    {55, "delete: C:\\Migracao\\__conferencia.dat"},
    {55, "log: Conferência: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE (SUBADMIN) e VGUSERSAUDE (USERS) entram no banco pela porta 3053."},
    {55, "write: C:\\Migracao\\__conferencia.dat"}, {55, kLegacyClientCheck},
    {55, "delete: C:\\Migracao\\__conferencia.dat"}, {55, kLegacyClientProof},
    PrivilegesLook(55)[0], PrivilegesLook(55)[1], PrivilegesLook(55)[2], PrivilegesLook(55)[3],
    {55, "console: "},
    {55, "console: Um arquivo de banco de dados atualizado para versão 3 do firebird foi gerado nesta mesma pasta com o nome \"C:\\Dados\\V3_BANCO.FDB\". Este será o banco de dados oficial deste cliente e o mesmo deve ser colocado no local padrão de acesso do sistema."},
    Child(56, 0), {56, "console: "},
    {58, "log: Reinstalando Firebird 1.5"},
    Child(59, 0), {59, "console: "},
    Child(60, 0), {60, "console: "},
    {kAfterTheTable, "write: C:\\Migracao\\__conferencia.dat"}, {kAfterTheTable, kLoginCheck},
    {kAfterTheTable, "delete: C:\\Migracao\\__conferencia.dat"},
    {kAfterTheTable, "log: Conferência: o Firebird 3 responde na porta 3053 e o SYSDBA entra."},
  };
  rows.insert(rows.end(), steps.begin(), steps.end());
  return rows;
}
// Shared by options 1, 2 and 4, for which Select keeps the rows of their steps. It is built at
// start-up from the string constants above; such objects are set up in the order they are defined
// in the file, so it has to stay below them.
const std::vector<Row> kOption4 = Option4Rows();

// Option 3 configures the named database only.
const std::vector<Row> kOption3 = {
    {1, "console: "},
    {2, "console: ****** PROCESSANDO ******"},
    {7, "console: Criando usuário SuperAdmin"}, {7, "log: Criando usuário SuperAdmin"},
    {7, "write: C:\\Migracao\\__temp1.dat"},
    Child(7, 0), {7, "console: "}, {7, "delete: C:\\Migracao\\__temp1.dat"},
    {8, "console: Criando a procedure responsável por setar os privilegios"},
    {8, "log: Criando a procedure responsável por setar os privilegios"},
    Child(8, 0), {8, "console: "},
    {8, "console: Criando regras, usuários, atribuindo permissões"},
    {8, "log: Criando regras, usuários, atribuindo permissões"},
    {8, "write: C:\\Migracao\\__temp.dat"},
    Child(8, 0), {8, "console: "}, {8, "delete: C:\\Migracao\\__temp.dat"},
    {8, "write: C:\\Migracao\\__conferencia.dat"},
    {8, Run(0, "\"" + kRoot + "\\Firebird_3_0\\isql.exe\" -q -m -i C:\\Migracao\\__conferencia.dat")},
    {8, "delete: C:\\Migracao\\__conferencia.dat"},
    {8, "log: Conferência: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE (SUBADMIN) e VGUSERSAUDE (USERS) entram no banco pela porta 3053."},
    {8, "write: C:\\Migracao\\__conferencia.dat"}, {8, kLegacyClientCheck},
    {8, "delete: C:\\Migracao\\__conferencia.dat"}, {8, kLegacyClientProof},
    PrivilegesLook(8)[0], PrivilegesLook(8)[1], PrivilegesLook(8)[2], PrivilegesLook(8)[3],
    {8, "console: "},
    {8, "console: Um arquivo de banco de dados atualizado para versão 3 do firebird foi gerado nesta mesma pasta com o nome \"C:\\Dados\\BANCO.FDB\". Este será o banco de dados oficial deste cliente e o mesmo deve ser colocado no local padrão de acesso do sistema."},
};

// The journal and the run log are separate records, so each keeps its own order, and the order
// between a log entry and a journal line is not compared.
struct Expected {
  std::vector<std::string> journal;
  std::vector<std::string> log;
};

// The rows of the steps that `option` runs on the site, as the table lists them, a child process
// with the step's next command line from the table. Every command line the table lists for
// those steps must be taken, in its order.
Expected Select(const std::vector<Row>& rows, int option, bool firebird15, const StepTable& table) {
  // Rows of a step that the table does not list are left out without a word here; the test of the
  // step table reports a missing step.
  auto runs = [&](int step) {
    if (step == kAfterTheTable) return option == kOptionThatProvesTheServer;
    const auto listed = table.find(step);
    return listed != table.end() && listed->second.options.count(option) != 0 &&
           (firebird15 || !listed->second.firebird15_only);
  };
  Expected out;
  // One counter for each step, shared by its Child rows. Step 53 has two of them: the first takes
  // commands[0], the second commands[1].
  std::map<int, std::size_t> taken;  // command lines taken from each step's list
  for (const Row& row : rows) {
    if (!runs(row.step)) continue;
    if (row.show >= 0) {
      const auto listed = table.find(row.step);
      std::size_t& next = taken[row.step];
      // More Child rows than commands is a failure, and `continue` keeps the code from reading
      // past the end of the list.
      if (listed == table.end() || next == listed->second.commands.size()) {
        ADD_FAILURE() << "step " << row.step << " starts a child that the table does not list";
        continue;
      }
      out.journal.push_back(Run(row.show, listed->second.commands[next++]));
    } else if (row.line.rfind("log: ", 0) == 0) {
      out.log.push_back(row.line.substr(5));
    } else {
      out.journal.push_back(row.line);
    }
  }
  // The opposite check: a command that no row took. taken[step] gives 0 for a step without Child
  // rows, so a step that lists no command passes and one that lists a command fails.
  for (const auto& [step, listed] : table) {
    if (runs(step) && taken[step] != listed.commands.size()) {
      ADD_FAILURE() << "step " << step << ": the table lists " << listed.commands.size()
                    << " command lines, the expected rows take " << taken[step];
    }
  }
  return out;
}

// A site laid out in memory: the program in C:\Migracao, the kits below kRoot.
struct Site {
  // The handler set below keeps `this`, so a Site must stay where it was made: the handler of a
  // copy would still act on the first one's host. The tests build theirs in place.
  Site() : ctx(host) {
    LayOutMigrationSite(host, kRoot);
    // The tools leave the files that the checks test for.
    host.on_run = [this](const StartedTool& tool) {
      FakeChild child;
      // Gives the child an effect instead of making the file at once, so the file comes from the
      // tool's run and not from the question how to answer it. A test that wants the tool to leave
      // nothing returns a child without the effect.
      auto produces = [&](bool when, const char* file) {
        if (when) child.effect = [this, file] { host.AddFile(file); };
      };
      // IBEScript runs twice and is told apart by the command file it is given: the original one
      // yields metadata_original.sql, the modified one metadata_modificado.sql.
      produces(tool.Is("IBEScript.exe") && tool.Has("Comando_metadata_original.sql"),
               "C:\\Migracao\\metadata_original.sql");
      produces(tool.Is("IBEScript.exe") && tool.Has("Comando_metadata_modificado.sql"),
               "C:\\Migracao\\metadata_modificado.sql");
      produces(tool.Is("ZuZudu.exe"), "C:\\Migracao\\ScriptRecriarIndices.sql");
      if (IsBackup(tool)) {
        child.chunks = {kBackupListing};
        // The backup is the command line's last argument.
        child.effect = [this, file = tool.arguments.back()] { host.AddFile(file, "backup"); };
      }
      if (IsRestore(tool)) child.chunks = {kRestoreListing};
      // The looks at the services find none of them (1060): nothing to start again at the end.
      if (tool.Is("sc.exe") && tool.Has("query")) child.exit_code = 1060;
      return child;
    };

    PrepareMigrationRun(ctx, kRoot, 0);
  }

  void RunOption(int option) {
    // The state holds the choice as a number and as text, so both are set together. A Failure from
    // RunSequence passes through; tests of a stopped run catch it around this call.
    ctx.state.Option = option;
    ctx.state.OptionText = std::to_string(option);
    RunSequence(ctx);
  }

  // The run's own journal for giving the site back, which no step of the table names.
  static bool IsJournalBookkeeping(const std::string& line) {
    return line.find("\\Updater-recuperacao") != std::string::npos;
  }
  // The journal without the actions that only read.
  std::vector<std::string> Journal() const {
    // Positions in this list differ from those in host.journal, so an index found in one does not
    // fit the other.
    std::vector<std::string> out;
    for (const std::string& line : host.journal) {
      if (line == "wait" || line == "read line" || line.rfind("read: ", 0) == 0 ||
          line.rfind("open: ", 0) == 0 || IsJournalBookkeeping(line))
        continue;
      out.push_back(line);
    }
    return out;
  }

  // The messages of the time-stamped log entries.
  std::vector<std::string> LogMessages() const {
    std::vector<std::string> out;
    for (const std::string& entry : ctx.log.Entries())
      if (entry.rfind(kStamp, 0) == 0) out.push_back(entry.substr(kStamp.size()));
    return out;
  }

  // Declared before `ctx`, which is built on it: members are set up in the order of declaration
  // and torn down in reverse.
  FirebirdFakeHost host;
  Context ctx;
};

// Gives a TEST_F its site as members of the test itself. Tests that run several cases make a fresh
// Site for each, because a run moves and writes files and changes the state.
class RunSequenceTest : public ::testing::Test, public Site {};

// Compares the program's outline with the file from both sides. The loop finds steps the file
// lacks and differing options; the two lists of numbers at the end find steps that the file has
// and the program does not.
TEST(StepTable, TheProgramRunsEachStepForTheOptionsTheFileLists) {
  const StepTable file = ReadStepTable();
  std::vector<int> program_steps;
  for (const StepOutline& step : OutlineOfSteps()) {
    SCOPED_TRACE("step " + std::to_string(step.number));
    program_steps.push_back(step.number);
    const auto listed = file.find(step.number);
    if (listed == file.end()) {
      ADD_FAILURE() << "the file does not list the step";
      continue;
    }
    std::set<int> options;
    for (int option = kFirstOption; option <= kLastOption; ++option)
      if (step.options.Contains(option)) options.insert(option);
    EXPECT_EQ(options, listed->second.options);
    EXPECT_EQ(step.firebird15_only, listed->second.firebird15_only);
  }
  // The map gives its keys in rising order, once each, so the program's outline must be sorted and
  // free of duplicates to be equal.
  std::vector<int> file_steps;
  for (const auto& [number, listed] : file) file_steps.push_back(number);
  EXPECT_EQ(program_steps, file_steps);  // the same steps, each once, in the same order
}

// Covers the four options with and without Firebird 1.5. For each pair the rows are cut down to
// the steps that run and compared whole, so an extra, missing or swapped action fails.
TEST_F(RunSequenceTest, EachOptionRunsItsStepsInTheOrderOfTheTable) {
  struct Case {
    int option;
    bool firebird15;
    const std::vector<Row>* rows;
  };
  const StepTable table = ReadStepTable();
  ASSERT_FALSE(table.empty()) << "no steps in " << STEP_COMMANDS_FILE;
  const Case cases[] = {
      {1, false, &kOption4}, {1, true, &kOption4}, {2, false, &kOption4}, {2, true, &kOption4},
      {3, false, &kOption3}, {3, true, &kOption3}, {4, false, &kOption4}, {4, true, &kOption4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("option " + std::to_string(c.option) + (c.firebird15 ? " with" : " without") +
                 " Firebird_1_5");
    Site fresh;
    if (c.firebird15) fresh.host.AddDir(kRoot + "\\Firebird_1_5\\bin");
    // Option 2 expects Firebird 3 installed already, as option 1 leaves it.
    if (c.option == 2) fresh.host.AddDir(kRoot + "\\Firebird_3_0");
    fresh.RunOption(c.option);
    Expected expected = Select(*c.rows, c.option, c.firebird15, table);
    EXPECT_EQ(fresh.Journal(), expected.journal);
    EXPECT_EQ(fresh.LogMessages(), expected.log);
  }
}

TEST_F(RunSequenceTest, Option4LeavesTheFilesOfTheMigration) {
  RunOption(4);
  // The saved original and the three files that the tools made stay. The command files and scripts
  // in the next list must be gone, because they are written for one tool and deleted after it.
  for (const char* file : {"C:\\Dados\\BKP_ORIGINAL_BANCO.FDB",
                           "C:\\Migracao\\metadata_original.sql",
                           "C:\\Migracao\\metadata_modificado.sql",
                           "C:\\Migracao\\ScriptRecriarIndices.sql"}) {
    EXPECT_TRUE(host.Exists(file)) << file;
  }
  for (const char* file : {"C:\\Migracao\\Comando_metadata_original.sql",
                           "C:\\Migracao\\Comando_metadata_modificado.sql",
                           "C:\\Migracao\\__temp1.dat", "C:\\Migracao\\__temp.dat"}) {
    EXPECT_FALSE(host.Exists(file)) << file;
  }
  EXPECT_EQ(host.Content(kRoot + "\\Firebird_3_0\\firebird.conf"), "RemoteServicePort = 3053\r\n");
  // The alias takes the name of the original database without its extension and points to the new
  // V3_ file.
  EXPECT_EQ(host.Content(kRoot + "\\Firebird_3_0\\databases.conf"),
            "BANCO = \"C:\\Dados\\V3_BANCO.FDB\"\r\n");
  EXPECT_EQ(ctx.state.ConfiguredDatabase, "C:\\Dados\\V3_BANCO.FDB");
}

// Steps 22, 26 and 28 must each leave a file, and the run has to stop when the tool ends without
// it. Three tools, with and without leftovers of an earlier run, make six runs.
TEST_F(RunSequenceTest, EachCheckStopsTheRunAfterTheCommandFileIsGone) {
  struct Case {
    ToolPick missing_after;  // the tool that fails to produce its file
    const char* message;
  };
  const Case cases[] = {
      {Picks("IBEScript.exe", {"Comando_metadata_original.sql"}),
       "Não foi possível extrair o metadata original!"},
      {Picks("IBEScript.exe", {"Comando_metadata_modificado.sql"}),
       "Não foi possível extrair o metadata modificado!"},
      {Picks("ZuZudu.exe", {}), "O script recriar indices não foi gerado corretamente!"},
  };
  // The same with the files an earlier run left: they no longer cover for a tool that writes
  // nothing this time.
  for (const bool earlier_run_files : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.message) + (earlier_run_files ? ", files of an earlier run" : ""));
      Site fresh;
      if (earlier_run_files) {
        for (const char* file : {"metadata_original.sql", "metadata_modificado.sql",
                                 "ScriptRecriarIndices.sql"}) {
          fresh.host.AddFile(std::string("C:\\Migracao\\") + file, "an earlier run's");
        }
      }
      // A copy of the site's handler, taken before the next line replaces it; calling
      // fresh.host.on_run from inside the new one would call itself without end.
      auto produce = fresh.host.on_run;
      fresh.host.on_run = [&](const StartedTool& tool) {
        return c.missing_after(tool) ? FakeChild{} : produce(tool);
      };
      try {
        // Option 2 works here without the Firebird_3_0 folder, as the run stops by step 28, before
        // it uses that kit.
        fresh.RunOption(2);
        ADD_FAILURE() << "the run went on";
        continue;
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.report(), std::string("Exception: ") + c.message);
      }
      EXPECT_FALSE(fresh.host.Exists("C:\\Migracao\\Comando_metadata_original.sql"));
      EXPECT_FALSE(fresh.host.Exists("C:\\Migracao\\Comando_metadata_modificado.sql"));
      // The tool that failed to produce its file was the last child started.
      ASSERT_FALSE(fresh.host.started.empty());
      EXPECT_TRUE(c.missing_after(fresh.host.started.back())) << fresh.host.started.back().text;
    }
  }
}

// An exception in the middle of the tool's output must not leave the command file behind, so the
// deletion has to happen while the failure passes through and not just after a normal end.
TEST_F(RunSequenceTest, CommandFileIsDeletedWhenTheRunStopsWhileIBEScriptRuns) {
  // IBEScript writes a line, and echoing it on the console fails.
  host.on_run = [this, tools = host.on_run](const StartedTool& tool) {
    FakeChild child = tools(tool);
    if (tool.Is("IBEScript.exe")) {
      child.chunks = {"output"};
      // The count of writes so far plus one is the next write, which is the echo of "output".
      host.fail_console_write_at = static_cast<int>(host.console.size()) + 1;
    }
    return child;
  };
  ctx.state.Option = 2;
  EXPECT_THROW(RunSequence(ctx), Failure);
  EXPECT_FALSE(host.Exists("C:\\Migracao\\Comando_metadata_original.sql"));
  // The journal read here is the full one, so nothing at all came after the deletion.
  EXPECT_EQ(host.journal.back(), "delete: Comando_metadata_original.sql");
}

TEST_F(RunSequenceTest, Firebird3NameKeepsTheFolderPart) {
  struct Case {
    const char* database_dir;
    const char* database;
    const char* backup_file;  // as the inputs stage leaves it
    const char* v3_name;
    const char* saved_original;
    const char* saved_backup;
  };
  const Case cases[] = {
      {"C:\\Dados", "C:\\Dados\\BANCO.FDB", "C:\\Dados\\VG_BACKUP_FILE.FBK",
       "C:\\Dados\\V3_BANCO.FDB", "C:\\Dados\\BKP_ORIGINAL_BANCO.FDB",
       "C:\\Dados\\BKP_ORIGINAL_VG_BACKUP_FILE.FBK"},
      {"C:\\", "C:\\BANCO.FDB", "C:\\\\VG_BACKUP_FILE.FBK", "C:\\\\V3_BANCO.FDB",
       "C:\\\\BKP_ORIGINAL_BANCO.FDB", "C:\\\\BKP_ORIGINAL_VG_BACKUP_FILE.FBK"},
      {"C:\\Dados com espaço", "C:\\Dados com espaço\\banco.fdb",
       "C:\\Dados com espaço\\VG_BACKUP_FILE.FBK", "C:\\Dados com espaço\\V3_banco.fdb",
       "C:\\Dados com espaço\\BKP_ORIGINAL_banco.fdb",
       "C:\\Dados com espaço\\BKP_ORIGINAL_VG_BACKUP_FILE.FBK"},
      // The root of the current drive: one backslash, where two would name a server.
      {"\\", "\\BANCO.FDB", "\\VG_BACKUP_FILE.FBK", "\\V3_BANCO.FDB",
       "\\BKP_ORIGINAL_BANCO.FDB", "\\BKP_ORIGINAL_VG_BACKUP_FILE.FBK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    Site fresh;
    // The three fields go together: the run takes the folder, the database and the backup as they
    // are set here, and the database file must exist for step 18 to move it.
    fresh.ctx.state.DatabaseDir = c.database_dir;
    fresh.ctx.state.DatabaseName = c.database;
    fresh.ctx.state.BackupFile = c.backup_file;
    fresh.host.AddFile(c.database);
    fresh.host.AddDir(kRoot + "\\Firebird_3_0");
    fresh.RunOption(2);
    EXPECT_EQ(fresh.ctx.state.ConfiguredDatabase, c.v3_name);
    const auto& journal = fresh.host.journal;
    for (const std::string& move : {std::string("move: ") + c.database + " -> " + c.saved_original,
                                    std::string("move: ") + c.backup_file + " -> " + c.saved_backup}) {
      EXPECT_NE(std::find(journal.begin(), journal.end(), move), journal.end()) << move;
    }
    // The blank in front and " @ " behind make this match the restore's last argument as a whole,
    // so a longer path ending in the same name does not count.
    const std::string restore_target = " " + paths::Quoted(c.v3_name) + " @ ";
    bool restored = false;
    for (const std::string& line : journal)
      if (line.find("Firebird_3_0\\gbak.exe") != std::string::npos &&
          line.find(restore_target) != std::string::npos)
        restored = true;
    EXPECT_TRUE(restored);
  }
}

// Option 1 installs a server and opens no database. The name given here is a word joined to the
// program folder, and it must come out with the V3_ prefix without reaching a tool.
TEST_F(RunSequenceTest, Option1StartedWithFirebirdRewritesTheWordAndReadsNoDatabase) {
  ctx.state.DatabaseDir = "C:\\Migracao";
  ctx.state.DatabaseName = "C:\\Migracao\\FIREBIRD";
  ctx.state.BackupFile = "C:\\Migracao\\VG_BACKUP_FILE.FBK";
  RunOption(1);
  EXPECT_EQ(ctx.state.ConfiguredDatabase, "C:\\Migracao\\V3_FIREBIRD");
  for (const std::string& line : host.journal) {
    // Finds the word at the end of a quoted argument, with or without the V3_ prefix. The kit
    // paths hold Firebird in mixed case, so they do not match.
    EXPECT_EQ(line.find("FIREBIRD\""), std::string::npos) << line;
    EXPECT_EQ(line.find("gbak"), std::string::npos) << line;
  }
  EXPECT_TRUE(host.Exists("C:\\Dados\\BANCO.FDB"));
}

TEST_F(RunSequenceTest, AMigrationKeepsWhatItProvedForItsSummary) {
  RunOption(4);
  const RunProofs& proofs = ctx.findings.proofs;
  // Checked with ASSERT because the lines below read through the optional, which may not be done
  // when it is empty.
  ASSERT_TRUE(proofs.data.has_value());
  EXPECT_TRUE(proofs.data->listed);
  EXPECT_EQ(proofs.data->tables, 2u);
  EXPECT_EQ(proofs.data->records, 2u);
  EXPECT_EQ(proofs.data->indices, 2u);
  ASSERT_TRUE(proofs.texts.has_value());
  EXPECT_TRUE(proofs.logins);
  EXPECT_EQ(proofs.legacy_client, RunProofs::LegacyClient::GetsIn);
  EXPECT_TRUE(proofs.first_step_ms.has_value());
  EXPECT_FALSE(proofs.firebird3_answers);

  Site option1;
  option1.RunOption(1);
  EXPECT_TRUE(option1.ctx.findings.proofs.firebird3_answers);
  EXPECT_FALSE(option1.ctx.findings.proofs.data.has_value());
}

// --- The console window's title ---------------------------------------------------------------

TEST_F(RunSequenceTest, TheTitleShowsEachStepAndTheWindowGetsItsOwnBack) {
  // A console must be there for titles to appear at all: without a title to give back, the host
  // stands for a program with no console.
  host.window_title = "Prompt de Comando";
  RunOption(3);
  // The procedures' headings, and the login check's own text while it runs.
  const std::string head = "Updater 1.2.3.4 - passo ";
  const std::string time = " - 00:00:00";
  // Option 3 runs steps 1, 2, 7 and 8, shown as places 1 to 4. A new step shows the heading of the
  // one before until its own comes: place 3 starts with PROCESSANDO and place 4 with step 7's
  // heading.
  EXPECT_EQ(host.titles, (std::vector<std::string>{
                             head + "1 de 4" + time,
                             head + "2 de 4 - ****** PROCESSANDO ******" + time,
                             head + "3 de 4 - ****** PROCESSANDO ******" + time,
                             head + "3 de 4 - Criando usuário SuperAdmin" + time,
                             head + "4 de 4 - Criando usuário SuperAdmin" + time,
                             head + "4 de 4 - Criando a procedure responsável por setar os "
                                    "privilegios" + time,
                             head + "4 de 4 - Criando regras, usuários, atribuindo permissões" + time,
                             head + "4 de 4 - Conferindo os acessos" + time,
                             head + "4 de 4 - Criando regras, usuários, atribuindo permissões" + time,
                             "Prompt de Comando",
                         }));
}

TEST_F(RunSequenceTest, WhileAChildWritesTheTitleChangesAtMostOnceASecond) {
  host.window_title = "Prompt de Comando";
  // The five chunks come in at 0.4, 0.8, 1.2, 1.6 and 2.0 s. The title changes when the shown
  // second changes, so the first, second and fourth chunks leave it as it is.
  host.ms_per_chunk = 400;
  host.on_run = [](const StartedTool& tool) {
    FakeChild child;
    if (paths::FileNamePart(tool.After("-i")) == "__temp1.dat") child.chunks = {"a", "b", "c", "d", "e"};
    return child;
  };
  RunOption(3);
  const std::string head = "Updater 1.2.3.4 - passo ";
  const std::string text = " - ****** PROCESSANDO ****** - ";
  const std::string sysdba = " - Criando usuário SuperAdmin - ";
  const std::string logins = " - Conferindo os acessos - ";
  EXPECT_EQ(host.titles, (std::vector<std::string>{
                             head + "1 de 4 - 00:00:00",
                             head + "2 de 4" + text + "00:00:00",
                             head + "3 de 4" + text + "00:00:00",
                             head + "3 de 4" + sysdba + "00:00:00",  // the SYSDBA tool starts
                             head + "3 de 4" + sysdba + "00:00:01",  // its third chunk, at 1.2 s
                             head + "3 de 4" + sysdba + "00:00:02",  // its fifth, at 2.0 s
                             head + "4 de 4" + sysdba + "00:00:02",
                             head + "4 de 4 - Criando a procedure responsável por setar os "
                                    "privilegios - 00:00:02",
                             head + "4 de 4 - Criando regras, usuários, atribuindo permissões - "
                                    "00:00:02",
                             head + "4 de 4" + logins + "00:00:02",
                             head + "4 de 4" + logins + "00:00:03",  // the login check answers
                             // the 2.1 client's look at the same logins
                             head + "4 de 4" + logins + "00:00:04",
                             head + "4 de 4" + logins + "00:00:05",
                             head + "4 de 4" + logins + "00:00:06",
                             head + "4 de 4" + logins + "00:00:07",  // the roles' privileges
                             head + "4 de 4 - Criando regras, usuários, atribuindo permissões - "
                                    "00:00:07",
                             "Prompt de Comando",
                         }));
}

// A Firebird_1_5 folder adds six steps to options 1, 2 and 4: 19 becomes 25, 48 becomes 54 and 52
// becomes 58.
TEST_F(RunSequenceTest, TheTitleCountsTheStepsThatRunOnTheSite) {
  struct Case {
    int option;
    bool firebird15;
    const char* last;
  } cases[] = {
      // The last heading is a security procedure's.
      {1, false, "passo 19 de 19 - Criando usuário SuperAdmin - "},
      {1, true, "passo 25 de 25 - Criando usuário SuperAdmin - "},
      {2, false, "passo 48 de 48 - Criando regras, usuários, atribuindo permissões - "},
      {2, true, "passo 54 de 54 - Criando regras, usuários, atribuindo permissões - "},
      {3, false, "passo 4 de 4 - Criando regras, usuários, atribuindo permissões - "},
      {4, false, "passo 52 de 52 - Criando regras, usuários, atribuindo permissões - "},
      {4, true, "passo 58 de 58 - Criando regras, usuários, atribuindo permissões - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("option " + std::to_string(c.option));
    Site fresh;
    // An empty title still counts as a console, unlike a missing one, so titles are shown and the
    // empty one is given back.
    fresh.host.window_title = "";
    if (c.firebird15) fresh.host.AddDir(kRoot + "\\Firebird_1_5\\bin");
    if (c.option == 2) fresh.host.AddDir(kRoot + "\\Firebird_3_0");
    fresh.RunOption(c.option);
    // Keeps size() - 2 below from wrapping around. The last title is the window's own, so the one
    // before it is the run's last.
    ASSERT_GE(fresh.host.titles.size(), 2u);
    const std::string& last = fresh.host.titles[fresh.host.titles.size() - 2];
    EXPECT_NE(last.find(c.last), std::string::npos) << last;
    EXPECT_EQ(fresh.host.titles.back(), "");
  }
}

// The titles shown during each step, by its place among the steps that run ("passo <k>"),
// each without its head and with "hh:mm:ss" for its times.
std::map<int, std::vector<std::string>> TitlesByPlace(const std::vector<std::string>& titles) {
  // Titles without a place, such as the window's own given back at the end, do not match and are
  // left out.
  static const std::regex kPlace("^Updater [0-9.]+ - passo ([0-9]+) de [0-9]+ - ");
  static const std::regex kTime("[0-9]{2,}:[0-9]{2}:[0-9]{2}");
  std::map<int, std::vector<std::string>> by_place;
  for (const std::string& title : titles) {
    std::smatch place;
    if (!std::regex_search(title, place, kPlace)) continue;
    by_place[std::stoi(place[1])].push_back(
        std::regex_replace(place.suffix().str(), kTime, "hh:mm:ss"));
  }
  return by_place;
}

// The gbak steps with the output of a real gbak (the fixtures), read by the runner 255 bytes
// at a time (cutting lines), a second passing for each read. The first backup lists CIDADE's
// 2 records only and the second the fixture's 25002, so that each step's share tells which
// listing it counts against.
TEST_F(RunSequenceTest, TheGbakStepsAfterTheFirstBackupShowTheShareOfRecordsDone) {
  host.window_title = "Prompt de Comando";
  // The title changes at most once a second, so a full second for each read lets every read show.
  host.ms_per_chunk = 1000;
  int backups = 0;
  host.on_run = [&backups, site_tools = host.on_run](const StartedTool& tool) {
    FakeChild child = site_tools(tool);
    // The && counts the backups alone, and the second one gets the fixture. The child still has
    // the site's effect, so its backup file is left for the steps after it.
    if (IsBackup(tool) && ++backups == 2)
      child.chunks = {WithCrLf(GbakFixture("backup_verbose.txt"))};
    if (IsRestore(tool, "Firebird_3_0"))
      child.chunks = {WithCrLf(GbakFixture("restore_verbose.txt"))};
    return child;
  };
  RunOption(4);
  ASSERT_EQ(backups, 2);
  const std::string zero = "0% - hh:mm:ss";
  const std::string all = "100% - hh:mm:ss";
  struct Case {
    // The place is the step's rank among the 52 that run here. Steps 4 to 8 do not run on this
    // site, so step 17 is at place 17 - 5 = 12 and step 51 at 46.
    int step, place;
    std::vector<std::string> titles;  // at the step's start, then one a read
  } cases[] = {
      // Nothing counted the records before the first backup.
      {17, 12, {"Efetuando Backup - hh:mm:ss", "Efetuando Backup - hh:mm:ss"}},
      // Against the first backup's 2 records.
      {19, 14, {"Efetuando restore - hh:mm:ss", "Efetuando restore - " + all}},
      // Against the first backup's 2 records too: 25002 read as every record in.
      {40, 35, {"Efetuando backup - hh:mm:ss",
                "Efetuando backup - " + zero, "Efetuando backup - " + zero,
                "Efetuando backup - " + zero, "Efetuando backup - " + zero,  // first table's data
                "Efetuando backup - " + all, "Efetuando backup - " + all,
                "Efetuando backup - " + all, "Efetuando backup - " + all,
                "Efetuando backup - " + all, "Efetuando backup - " + all,
                "Efetuando backup - " + all,
                // the look at the texts after the backup, then the step's text again
                "Conferindo os textos - hh:mm:ss", "Conferindo os textos - hh:mm:ss",
                "Efetuando backup - hh:mm:ss"}},
      // Against the second backup's 25002: the first table's data and its counts come in one
      // read, so there is no pace to tell the time left by.
      {51, 46, {"Efetuando restore na versão 3 - hh:mm:ss",
                "Efetuando restore na versão 3 - " + zero,
                "Efetuando restore na versão 3 - " + zero,
                "Efetuando restore na versão 3 - " + zero,
                "Efetuando restore na versão 3 - 99% - hh:mm:ss",
                "Efetuando restore na versão 3 - " + all,
                "Efetuando restore na versão 3 - " + all,
                "Efetuando restore na versão 3 - " + all,
                "Efetuando restore na versão 3 - " + all,
                // the three indices of the backup's listing, built after the data (their
                // lines come in one read)
                "Efetuando restore na versão 3 - criando o índice 3 de 3 - hh:mm:ss",
                "Efetuando restore na versão 3 - criando o índice 3 de 3 - hh:mm:ss",
                // the look at the restored texts, then the step's text again
                "Conferindo os textos - hh:mm:ss", "Conferindo os textos - hh:mm:ss",
                "Efetuando restore na versão 3 - hh:mm:ss"}},
  };
  std::map<int, std::vector<std::string>> by_place = TitlesByPlace(host.titles);
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    EXPECT_EQ(by_place[c.place], c.titles);
    by_place.erase(c.place);
  }
  // Every other step keeps the title without a share, step 52 (place 47), which shows step
  // 51's text, included.
  ASSERT_EQ(by_place.size(), 52u - 4u);
  for (const auto& [place, titles] : by_place)
    for (const std::string& title : titles) EXPECT_EQ(title.find('%'), std::string::npos) << title;
  EXPECT_EQ(by_place[47], (std::vector<std::string>{"Efetuando restore na versão 3 - hh:mm:ss"}));
}

// A rehearsal of this database ("database", 8 bytes) counted its records and timed the night:
// step 17 shows the share of them done, and every title from the first step on the time the
// whole run has left. A rehearsal of another database, or of this one grown past a tenth,
// changes nothing.
TEST_F(RunSequenceTest, ARehearsalOfTheSameDatabaseGivesStep17ItsShareAndTheRunItsTimeLeft) {
  // The name is compared without regard to case, and the size may differ by a tenth: 4 bytes
  // against 8 is too far off, and the same file name in another folder is another database.
  struct Case {
    const char* database;
    std::uint64_t size;
    bool used;
  } cases[] = {
      {"c:\\dados\\banco.fdb", 8, true},
      {"C:\\DADOS\\Banco.fdb", 8, true},
      {"C:\\Dados\\BANCO.FDB", 4, false},
      {"C:\\Outros\\BANCO.FDB", 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.database) + " " + std::to_string(c.size));
    Site fresh;
    fresh.host.window_title = "Prompt de Comando";
    fresh.host.ms_per_chunk = 1000;
    RehearsalMeasurements measured;
    measured.database = c.database;
    measured.size = c.size;
    // Equal to what the site's backup lists, so the share reaches 100% as soon as the listing is
    // read.
    measured.records = {{"CIDADE", 2}};
    // One hour, far more than the simulated run takes, so there is still time left to show in
    // every title.
    measured.backup_ms = 3600 * 1000;
    fresh.host.AddFile("C:\\Migracao\\Ensaio-medidas.txt", FormatMeasurements(measured));
    fresh.RunOption(4);
    const std::map<int, std::vector<std::string>> by_place = TitlesByPlace(fresh.host.titles);
    ASSERT_TRUE(by_place.count(12));
    const std::vector<std::string>& step17 = by_place.at(12);
    const bool share = std::any_of(step17.begin(), step17.end(), [](const std::string& title) {
      return title.find("Efetuando Backup - 100% - ") != std::string::npos;
    });
    EXPECT_EQ(share, c.used);
    for (const auto& [place, titles] : by_place)
      for (const std::string& title : titles)
        EXPECT_EQ(title.find(" - fim em cerca de hh:mm:ss") != std::string::npos, c.used) << title;
  }
}

// The host's title stays unset here, so there is no console to write to and nothing to give back.
TEST_F(RunSequenceTest, WithoutAConsoleNoTitleIsShown) {
  RunOption(3);
  EXPECT_TRUE(host.titles.empty());
  EXPECT_EQ(host.window_title, std::nullopt);
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

// --- The gbak steps: how gbak ended, and whether the data arrived ------------------------------

std::string RestoreListingWith(const std::string& cidade_count) {
  // Differs from kRestoreListing in the count alone; "2" would give the same text.
  return "gbak:    restoring index RDB$PRIMARY1\r\n"
         "gbak:    restoring index IX_CIDADE_NOME\r\n"
         "gbak:restoring data for table CIDADE\r\n"
         "gbak:   " + cidade_count + " records restored\r\n";
}

// Swaps one failing gbak at a time into option 4. An exit code, a failed start, an index left
// inactive and a difference in the listings must each stop the run before another tool starts.
TEST_F(RunSequenceTest, AGbakStepThatDidNotCarryTheDataStopsTheRunBeforeTheNextStep) {
  const std::string differences = "A conferência entre o backup e o restore encontrou diferenças:\r\n";
  // The output of a real restore that could not activate an index (and, in older kits, still
  // ended with 0), cut where the runner cuts it.
  const std::string not_activated =
      "gbak:restoring data for table CIDADE\r\ngbak:   2 records restored\r\n"
      "gbak:    activating and creating deferred index IX_CIDADE_NOME\r\n"
      "gbak:cannot commit index IX_CIDADE_NOME\r\n"
      "gbak: ERROR:attempt to store duplicate value (visible to active transactions) in unique "
      "index \"IX_CIDADE_NOME\"\r\n"
      "gbak:Database is not online due to failure to activate one or more indices.\r\n";
  struct Case {
    const char* what;
    int step;               // the gbak step that fails
    ToolPick gbak;          // its gbak, to find it
    FakeChild child;
    std::string message;
  };
  FakeChild ends_with_1;
  ends_with_1.chunks = {"gbak: ERROR:Unable to complete network request to host \"127.0.0.1\".\r\n"};
  ends_with_1.exit_code = 1;
  FakeChild cannot_start;
  cannot_start.start_fails = true;
  FakeChild crashes;
  crashes.chunks = {kRestoreListing};
  // The output shows no error, so the exit code alone has to stop the run. The number is above
  // 2147483647, so it must be kept and printed as unsigned.
  crashes.exit_code = 3221225477u;
  // No exit code is set, so the text alone must stop the run. The cut at byte 255 falls inside the
  // ERROR line, so the reader has to join a line that is split between two chunks.
  FakeChild inactive_index;
  inactive_index.chunks = {not_activated.substr(0, 255), not_activated.substr(255)};
  FakeChild one_record_fewer;
  one_record_fewer.chunks = {RestoreListingWith("1")};
  // A table that the restore does not list counts as 0 records, which is a difference for CIDADE
  // with its 2 and none for VAZIA with its 0.
  FakeChild table_left_out;
  table_left_out.chunks = {"gbak:    restoring index RDB$PRIMARY1\r\n"
                           "gbak:    restoring index IX_CIDADE_NOME\r\n"};
  // The second backup is compared with the first: IX_CIDADE_NOME was listed in step 17 and is gone
  // in step 40.
  FakeChild index_lost;
  index_lost.chunks = {"gbak:    writing index RDB$PRIMARY1\r\ngbak:    writing data for table "
                       "CIDADE\r\ngbak:2 records written\r\ngbak:    writing data for table VAZIA"
                       "\r\ngbak:0 records written\r\n"};
  const ToolPick legacy_restore = Picks("gbak.exe", {"-c"}, "Firebird_2_1");
  const ToolPick firebird3_restore = Picks("gbak.exe", {"-c"}, "Firebird_3_0");
  const Case cases[] = {
      {"backup ends with 1", 17, IsBackup, ends_with_1,
       "Efetuando Backup falhou: o gbak terminou com o código 1."},
      {"restore cannot start", 19, legacy_restore, cannot_start,
       "Efetuando restore falhou: o gbak não pôde ser iniciado."},
      {"second backup crashes", 40, IsBackup, crashes,
       "Efetuando backup falhou: o gbak terminou com o código 3221225477."},
      {"restore on 3 leaves an index inactive", 51, firebird3_restore, inactive_index,
       "Efetuando restore na versão 3 falhou: o gbak não conseguiu ativar o(s) "
       "índice(s) IX_CIDADE_NOME."},
      {"restore with one record fewer", 19, legacy_restore, one_record_fewer,
       differences + "CIDADE: 2 registros no backup, 1 no restore"},
      {"restore on 3 leaves a table out", 51, firebird3_restore, table_left_out,
       differences + "CIDADE: 2 registros no backup, 0 no restore"},
      {"an index lost between the backups", 40, IsBackup, index_lost,
       differences + "Índice ausente: IX_CIDADE_NOME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site fresh;
    const auto site_tools = fresh.host.on_run;
    int backups = 0;
    fresh.host.on_run = [&](const StartedTool& tool) {
      const bool backup = IsBackup(tool);
      if (backup) ++backups;
      // Both backups match IsBackup, so the count tells them apart. For step 17 the case applies
      // when `backups` is 1; for step 40 both sides are false at the second backup, which makes
      // them equal. The restores differ by kit and skip this test.
      const bool this_one = c.gbak(tool) && (!backup || (c.step == 17) == (backups == 1));
      return this_one ? c.child : site_tools(tool);
    };
    try {
      fresh.RunOption(4);
      ADD_FAILURE() << "the run went on";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.report(), "Exception: " + c.message);
    }
    // Nothing ran after the gbak of that step: its output is the last thing in the journal.
    const std::vector<std::string> journal = fresh.Journal();
    std::size_t last_run = 0;
    for (std::size_t i = 0; i < journal.size(); ++i)
      if (journal[i].rfind("run(", 0) == 0) last_run = i;
    ASSERT_FALSE(fresh.host.started.empty());
    EXPECT_TRUE(c.gbak(fresh.host.started.back())) << fresh.host.started.back().text;
    for (std::size_t i = last_run + 1; i < journal.size(); ++i)
      EXPECT_EQ(journal[i].rfind("console: ", 0), 0u) << journal[i];
    // Step 19 logs the first reconciliation, so a failure in step 40 or 51 leaves one such entry
    // and a failure in step 17 or 19 leaves none.
    std::vector<std::string> log = fresh.LogMessages();
    EXPECT_EQ(std::count(log.begin(), log.end(), kReconciled.substr(5)),
              c.step > 19 ? 1 : 0);
  }
}

// Four gbak runs give output without tables. The first has no earlier listing to be compared with,
// so the note is logged three times, in steps 19, 40 and 51.
TEST_F(RunSequenceTest, AnOutputThatListsNoTableIsLoggedAndTheRunGoesOn) {
  host.on_run = [site_tools = host.on_run](const StartedTool& tool) {
    FakeChild child = site_tools(tool);
    if (tool.Is("gbak.exe")) child.chunks = {"gbak: versao 1\r\n"};
    return child;
  };
  host.AddDir(kRoot + "\\Firebird_3_0");
  RunOption(2);
  const std::vector<std::string> log = LogMessages();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Conferência: a saída do gbak não lista tabelas."),
            3);
  EXPECT_EQ(ctx.state.ConfiguredDatabase, "C:\\Dados\\V3_BANCO.FDB");
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

// --- Every tool's outcome --------------------------------------------------------------------

// The run log's entries that begin with `head` ("Aviso: ", "Detalhe: "), without their stamps.
std::vector<std::string> Entries(const Site& site, const std::string& head) {
  std::vector<std::string> out;
  for (const std::string& message : site.LogMessages())
    if (message.rfind(head, 0) == 0) out.push_back(message);
  return out;
}

TEST(RunSequenceFiles, AFileOperationALaterStepReliesOnStopsTheRunWhenItFails) {
  const std::string kit = kRoot + "\\Firebird_3_0\\";
  struct Case {
    const char* what;
    int option;
    std::function<void(FakeHost&)> arrange;
    std::string report;
    const char* never_runs;  // a tool of a later step
  };
  const Case cases[] = {
      {"the database held open by another program", 2,
       [](FakeHost& host) { host.HoldOpen("C:\\Dados\\BANCO.FDB"); },
       "Exception: Guardando banco de dados original falhou: o arquivo C:\\Dados\\BANCO.FDB está "
       "em uso por outro programa (O arquivo já está sendo usado por outro processo).",
       "gbak.exe\" -c"},
      {"the backup held open", 2,
       [](FakeHost& host) {
         // The backup is held from the moment the restore starts. Held any earlier, it would be in
         // the way of step 17, which writes it, and the test would not reach step 20.
         host.on_run = [&host, tools = host.on_run](const StartedTool& tool) {
           FakeChild child = tools(tool);
           if (IsRestore(tool))
             host.HoldOpen("C:\\Dados\\VG_BACKUP_FILE.FBK");
           return child;
         };
       },
       "Exception: Guardando o backup original falhou: o arquivo C:\\Dados\\VG_BACKUP_FILE.FBK "
       "está em uso por outro programa (O arquivo já está sendo usado por outro processo).",
       "IBEScript.exe"},
      {"firebird.conf cannot be copied into the kit", 1,
       [&kit](FakeHost& host) { host.DenyWrite(kit + "firebird.conf"); },
       "Exception: Alterando firebird.conf falhou: não foi possível copiar "
       "C:\\Migracao\\firebird.conf para " +
           kit + "firebird.conf (Acesso negado).",
       "instsvc.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    // The system's text ends with a full stop and a line break; the reports hold it inside
    // parentheses without either.
    site.host.system_messages[32] = "O arquivo já está sendo usado por outro processo.\r\n";
    c.arrange(site.host);
    try {
      site.RunOption(c.option);
      ADD_FAILURE() << "the run went on";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.report(), c.report);
    }
    // The failing operation comes before a tool that relies on it, so that tool's name must be
    // nowhere in the actions.
    for (const std::string& action : site.host.Actions())
      EXPECT_EQ(action.find(c.never_runs), std::string::npos) << action;
  }
}

// The run reaches its end in each case. A failure gives an "Aviso: " entry, while an answer that
// an ordinary site also gives is silent or just a "Detalhe: " entry, as with a SYSDBA or a role
// that exists already.
TEST_F(RunSequenceTest, AToolThatFailsIsAWarningAndTheRunGoesOn) {
  struct Case {
    const char* what;
    int option;
    ToolPick tool;  // the failing child
    FakeChild child;
    std::vector<std::string> warnings;
    std::vector<std::string> details;
  };
  // Makes a child with no chunks when `output` is empty; the comparison of consoles at the end of
  // the test depends on that.
  auto ends_with = [](std::uint32_t code, std::string output = "") {
    FakeChild child;
    child.exit_code = code;
    if (!output.empty()) child.chunks = {output};
    return child;
  };
  FakeChild no_start;
  no_start.start_fails = true;
  // The log folds the lines of one error into one entry and drops the "After line" part. Given
  // twice, the text must make two warnings, and when isql reports errors the exit code is not
  // mentioned.
  const std::string domain_error =
      "Statement failed, SQLSTATE = 42000\r\nunsuccessful metadata update\r\n"
      "-DOMAIN D_NOME already exists\r\nAfter line 3 in file ScriptCriacaoDomains.sql\r\n";
  const Case cases[] = {
      {"a domain script with a failed statement", 2, Picks("isql.exe", {"ScriptCriacaoDomains.sql"}),
       ends_with(1, domain_error),
       {"Aviso: Criando os novos Domains: Statement failed, SQLSTATE = 42000 unsuccessful "
        "metadata update -DOMAIN D_NOME already exists"}, {}},
      {"isql that ends with 0 after a failed statement", 4,
       Picks("isql.exe", {"ScriptRecriarIndices.sql"}),
       ends_with(0, domain_error + domain_error),
       {"Aviso: Recriando os índices: Statement failed, SQLSTATE = 42000 unsuccessful metadata "
        "update -DOMAIN D_NOME already exists",
        "Aviso: Recriando os índices: Statement failed, SQLSTATE = 42000 unsuccessful metadata "
        "update -DOMAIN D_NOME already exists"}, {}},
      {"the index removal that cannot start", 2, Picks("isql.exe", {"ScriptRemovendoIndices.sql"}),
       no_start,
       {"Aviso: Removendo todos os indices: o isql não pôde ser iniciado."}, {}},
      {"IBEScript with a status, its file written all the same", 4,
       Picks("IBEScript.exe", {"Comando_metadata_modificado.sql"}), ends_with(2),
       {"Aviso: IBEScript.exe Comando_metadata_modificado.sql: o IBEScript terminou com o código 2."},
       {}},
      {"ZuZudu with a status", 2, Picks("ZuZudu.exe", {}), ends_with(1),
       {"Aviso: Executando ZuZudu para extrair as diferenças entre os 2 metadatas: o ZuZudu "
        "terminou com o código 1."}, {}},
      {"Firebird 3 not installed when it is started", 1,
       Picks("sc.exe", {"start", "FirebirdServerFirebird_3"}),
       ends_with(1060),
       {"Aviso: Iniciando o serviço do Firebird 3: o sc terminou com o código 1060."}, {}},
      {"a 2.1 service that refuses to stop (steps 11, 34 and 48)", 4,
       Picks("sc.exe", {"stop", "FirebirdGuardianFirebird_2_1"}), ends_with(5),
       {"Aviso: sc.exe stop FirebirdGuardianFirebird_2_1: o sc terminou com o código 5.",
        "Aviso: sc.exe stop FirebirdGuardianFirebird_2_1: o sc terminou com o código 5.",
        "Aviso: sc.exe stop FirebirdGuardianFirebird_2_1: o sc terminou com o código 5."}, {}},
      {"the default instance that refuses to stop at a step with a heading (33)", 2,
       Picks("sc.exe", {"stop", "FirebirdGuardianDefaultInstance"}), ends_with(5),
       {"Aviso: sc.exe stop FirebirdGuardianDefaultInstance: o sc terminou com o código 5.",
        "Aviso: Parando serviço do firebird 2.1: o sc terminou com o código 5.",
        "Aviso: sc.exe stop FirebirdGuardianDefaultInstance: o sc terminou com o código 5."}, {}},
      {"the alias file's restart of Firebird 3 fails", 2,
       Picks("sc.exe", {"start", "FirebirdServerFirebird_3"}),
       ends_with(1053),
       {"Aviso: Iniciando o serviço do Firebird 3: o sc terminou com o código 1053.",
        "Aviso: Instalando o databases.conf: o sc terminou com o código 1053."}, {}},
      {"the 2.1 instsvc fails and installs nothing", 4, Picks("instsvc.exe", {}, "Firebird_2_1"),
       ends_with(1),
       {"Aviso: Instalando serviço do Firebird 2.1 com o novo nome: o instsvc terminou com o "
        "código 1."}, {}},
      {"the answers of an ordinary site", 4, Picks("sc.exe", {"stop"}), ends_with(1062), {}, {}},
      {"a 2.1 name that is not there", 1,
       [](const StartedTool& sc) {
         // The default instance's guardian matches this too. The code 1060 is silent for a stop,
         // but the case that starts Firebird 3 gets a warning for the same code: the command
         // decides what an answer means.
         return sc.Is("sc.exe") && sc.After("stop").starts_with("FirebirdGuardian");
       },
       ends_with(1060), {}, {}},
      {"a SYSDBA that option 1 created before", 2, Picks("isql.exe", {"-user", "SYSDBA", "employee"}),
       ends_with(1, "Statement failed, SQLSTATE = 23000\r\nadd record error\r\n-violation of "
                    "PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\"\r\n"
                    "After line 0 in file C:\\Migracao\\__temp1.dat\r\n"),
       {},
       {"Detalhe: Criando o SYSDBA: Statement failed, SQLSTATE = 23000 add record error "
        "-violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\""}},
      {"roles the database already has", 3, Picks("isql.exe", {"C:\\Migracao\\__temp.dat"}),
       ends_with(1, "Statement failed, SQLSTATE = 42000\r\n-SQL role SUBADMIN already exists\r\n"),
       {},
       {"Detalhe: Criando os usuários e privilégios: Statement failed, SQLSTATE = 42000 -SQL "
        "role SUBADMIN already exists"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    if (c.option == 2) site.host.AddDir(kRoot + "\\Firebird_3_0");
    const auto site_tools = site.host.on_run;
    site.host.on_run = [&](const StartedTool& tool) {
      if (!c.tool(tool)) return site_tools(tool);
      FakeChild child = c.child;
      child.effect = site_tools(tool).effect;  // the file a tool leaves, it still leaves
      return child;
    };
    // Runs the same option on a healthy site and keeps its console as the measure. The function is
    // called where it is written, so that site is gone before the run under test.
    const std::vector<std::string> healthy_console = [&c] {
      Site healthy;
      if (c.option == 2) healthy.host.AddDir(kRoot + "\\Firebird_3_0");
      healthy.RunOption(c.option);
      return healthy.host.console;
    }();
    site.RunOption(c.option);
    EXPECT_EQ(Entries(site, "Aviso: "), c.warnings);
    EXPECT_EQ(site.ctx.findings.warnings, static_cast<int>(c.warnings.size()));
    EXPECT_EQ(Entries(site, "Detalhe: "), c.details);
    // The output of a failing child is echoed on the console, so the comparison is kept to
    // children that start and print nothing.
    if (!c.child.start_fails && c.child.chunks.empty()) {  // the same output, the same console
      EXPECT_EQ(site.host.console, healthy_console);
    }
  }
}

// Option 1 stops the 2.1 server on the way and must leave it running as it found it. When the look
// cannot tell, the server counts as running, so it is started again and a warning is logged.
TEST_F(RunSequenceTest, Option1StartsAgainThe21ServerItStoppedOnADefaultInstanceSite) {
  struct Case {
    const char* what;
    bool first_look_fails;  // the query before step 1 of the 2.1 guardian
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"every look answers", false, {}},
      {"the look at the 2.1 guardian fails: it counts as running", true,
       {"Aviso: consultando o serviço FirebirdGuardianDefaultInstance: o sc terminou com o "
        "código 1."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    FakeServices& services = site.host.services;
    services.Install("FirebirdGuardianDefaultInstance", true);  // no Firebird_1_5 folder
    bool looked = false;
    site.host.on_run = [&](const StartedTool& tool) {
      FakeChild failed;
      failed.exit_code = 1;
      // `looked` limits the failure to the first query, so a later look at the same service gets a
      // true answer.
      if (tool.Is("sc.exe") && tool.After("query") == "FirebirdGuardianDefaultInstance" && !looked) {
        looked = true;
        if (c.first_look_fails) return failed;
      }
      return FakeServices::Answers(tool) ? services.Run(tool) : FakeChild{};
    };
    site.RunOption(1);
    EXPECT_TRUE(services.Running("FirebirdGuardianDefaultInstance"));
    EXPECT_TRUE(services.Running("FirebirdServerDefaultInstance"));
    EXPECT_TRUE(services.Running("FirebirdServerFirebird_3"));
    EXPECT_EQ(Entries(site, "Aviso: "), c.warnings);
    EXPECT_EQ(site.ctx.findings.warnings, static_cast<int>(c.warnings.size()));
    // The start comes after the table's last step, before the proof that Firebird 3 answers.
    const std::vector<std::string> journal = site.Journal();
    // Gives the position of a line, or the size of the journal when it is not there.
    const auto at = [&journal](const std::string& line) {
      return std::find(journal.begin(), journal.end(), line) - journal.begin();
    };
    const auto restart = at(updater::Run(0, "sc.exe start FirebirdGuardianDefaultInstance"));
    EXPECT_LT(at(updater::Run(0, "sc.exe start FirebirdGuardianFirebird_2_1")), restart);
    EXPECT_LT(restart, at(kLoginCheck));
    // Proves that the restart is in the journal, as a missing line has the position
    // journal.size().
    EXPECT_LT(restart, static_cast<long>(journal.size()));
  }
}

TEST_F(RunSequenceTest, Options2And4EndWithThe21ServerUnderItsNewNameAndNothingToStartAgain) {
  for (int option : {2, 4}) {
    SCOPED_TRACE(option);
    Site site;
    site.host.model_services = true;
    site.host.services.Install("FirebirdGuardianDefaultInstance", true);
    // Option 2 counts on Firebird 3 being there already: its folder and its service, installed but
    // not running.
    if (option == 2) {
      site.host.AddDir(kRoot + "\\Firebird_3_0");
      site.host.services.Install("FirebirdServerFirebird_3", false);
    }
    site.RunOption(option);
    EXPECT_TRUE(site.host.services.Running("FirebirdGuardianFirebird_2_1"));
    EXPECT_TRUE(site.host.services.Running("FirebirdServerFirebird_3"));
    // The 2.1 server was removed under this name and installed again as Firebird_2_1, so nothing
    // is left to start again.
    EXPECT_FALSE(site.host.services.installed.count("FirebirdGuardianDefaultInstance"));
    EXPECT_EQ(Entries(site, "Aviso: "), std::vector<std::string>{});
  }
}

TEST_F(RunSequenceTest, ALoginThatFailsStopsOption4BeforeThe21ServerIsStartedAgain) {
  // The fake login check answers with this error for one user and lets the others in, so the
  // report must name that user alone.
  host.logins.errors["VGUSERSAUDE"] =
      "Your user name and password are not defined. Ask your database administrator to set up a "
      "Firebird login.";
  try {
    RunOption(4);
    FAIL() << "the run went on";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.report(),
              "Exception: A conferência dos acessos encontrou problemas:\r\n"
              "VGUSERSAUDE: Your user name and password are not defined. Ask your database "
              "administrator to set up a Firebird login.");
  }
  for (const std::string& line : host.console) {
    EXPECT_EQ(line.find("Um arquivo de banco de dados atualizado"), std::string::npos) << line;
  }
  const std::vector<std::string> journal = Journal();
  // The 2.1 server is also started in step 39, before this point, so the search for a second start
  // begins at the login check.
  const auto check = std::find(journal.begin(), journal.end(), kLoginCheck);
  ASSERT_NE(check, journal.end());
  for (auto line = check; line != journal.end(); ++line) {  // step 56 never came
    EXPECT_EQ(line->find("sc.exe start FirebirdGuardianFirebird_2_1 @"), std::string::npos) << *line;
  }
  EXPECT_FALSE(host.Exists("C:\\Migracao\\__conferencia.dat"));
}

// A leftover file could pass for a tool's result, so the run deletes it before the step that makes
// it anew. The test looks at the order of the two lines in the journal.
TEST_F(RunSequenceTest, IntermediateFilesOfAnEarlierRunAreGoneBeforeTheStepsThatMakeThem) {
  for (const char* file : {"metadata_original.sql", "metadata_modificado.sql",
                           "ScriptRecriarIndices.sql"}) {
    host.AddFile(std::string("C:\\Migracao\\") + file, "an earlier run's");
  }
  RunOption(4);
  const std::vector<std::string> journal = Journal();
  // A line that is not there gets journal.size(), which is below no other position, so a missing
  // deletion fails the comparisons.
  const auto at = [&journal](const std::string& line) {
    return std::find(journal.begin(), journal.end(), line) - journal.begin();
  };
  EXPECT_LT(at("delete: metadata_original.sql"), at("write: Comando_metadata_original.sql"));
  EXPECT_LT(at("delete: metadata_modificado.sql"), at("write: Comando_metadata_modificado.sql"));
  const auto zuzudu = std::find_if(journal.begin(), journal.end(), [](const std::string& line) {
    return line.find("ZuZudu.exe") != std::string::npos;
  }) - journal.begin();
  EXPECT_LT(at("delete: ScriptRecriarIndices.sql"), zuzudu);
  EXPECT_EQ(host.Content("C:\\Migracao\\ScriptRecriarIndices.sql"), "");  // this run's
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

// The texts step 51 converts, as a database written through a UTF-8 connection holds them.
const std::string kObservation = "Observa\xC3\xA7\xC3\xA3o: a\xC3\xA7\xC3\xA3o de cobran\xC3\xA7" "a";
// The literals are split because a \x escape takes in every hexadecimal digit that follows:
// "\xB5es" would read the e, and "\xA7a" the a, as part of the number.
const std::string kDescription = "Clientes e suas informa\xC3\xA7\xC3\xB5" "es de cobran\xC3\xA7" "a";
// Holds one accented metadata text and one column with two values, one of them accented. This is
// where the counts in the expected log entries come from: 1 text, 2 values and 1 column.
std::string Utf8Site() {
  return TextLookAnswer()
      .Metadata("DT", "", "CLIENTE", kDescription)
      .Column("CLIENTE", "OBS", {kObservation, "sem acento"})
      .Text();
}

// Answers every look with `before` (through 2.1) and `after` (through Firebird 3).
void AnswerLooks(FirebirdFakeHost& host, const std::string& before, const std::string& after) {
  // Copies both answers, as the handler is used after this function has returned. The kit tells
  // the looks apart, so `before` serves the look ahead of the run and the one after step 40.
  host.looks.texts = [before, after](const StartedTool& isql, const std::string&) {
    return isql.kit == "Firebird_3_0" ? after : before;
  };
}

// Gives the first start of Firebird 3's gbak with -c, or "" when the run did not come to step 51.
std::string Step51Command(const std::vector<std::string>& journal) {
  for (const std::string& line : journal)
    if (line.find("Firebird_3_0\\gbak.exe\" -c") != std::string::npos) return line;
  return "";
}

// The report of the failure that stops `option`'s run; "" when the run goes on to its end.
std::string StopReport(RunSequenceTest& test, int option) {
  // Catches Failure and nothing else, so another exception still fails the test. The fixture comes
  // by reference, because the caller goes on to read its journal and log.
  try {
    test.RunOption(option);
  } catch (const Failure& failure) {
    return failure.report();
  }
  return "";
}

TEST_F(RunSequenceTest, TextsAlreadyInUtf8AreRestoredWithoutTheSwitchesAndComparedAfter) {
  AnswerLooks(host, Utf8Site(), Utf8Site());
  RunOption(4);
  // The table's variant for a site whose accented texts are all UTF-8: no switch.
  std::string restore = ReadStepTable()[51].commands.at(0);
  // Cuts out the switches with their leading blank. If the table's command lacked them, find would
  // give npos and replace would throw.
  restore.replace(restore.find(kNoAccentSwitches), kNoAccentSwitches.size(), "");
  EXPECT_EQ(Step51Command(host.journal), updater::Run(1, restore));
  const std::vector<std::string> log = LogMessages();
  const std::string decided[] = {
      "Conferência: textos dos metadados: 1 já em UTF-8, 0 no código de página do cliente; o "
      "restore na versão 3 não os converte.",
      "Conferência: valores das colunas UNICODE_FSS: 1 já em UTF-8, 0 no código de página do "
      "cliente; o restore na versão 3 não os converte."};
  for (const std::string& line : decided)  // before the run and after step 40
    EXPECT_EQ(std::count(log.begin(), log.end(), line), 2) << line;
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Conferência: 1 textos dos metadados, 2 valores de 1 colunas UNICODE_FSS e 0 "
                      "geradores iguais no Firebird 2.1 e no Firebird 3."),
            log.end());
  // The customer's data reaches the program only: no value, in any form, is in the run log.
  for (const std::string& entry : ctx.log.Entries()) {
    // The searched part ends before the first accented letter, so it is found whatever encoding
    // the rest would be logged in.
    EXPECT_EQ(entry.find("Observa"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("4F6273657276"), std::string::npos) << entry;  // its hexadecimal
    EXPECT_EQ(entry.find("sem acento"), std::string::npos) << entry;
  }
}

TEST_F(RunSequenceTest, TextsOfBothKindsStopTheRunBeforeAnythingChanges) {
  // The first text is valid UTF-8. In the second, the bytes E7 E3 are not, so it counts as the
  // client's code page. One set of switches cannot suit both, and `after` stays empty because the
  // restore is not reached.
  AnswerLooks(host,
              TextLookAnswer()
                  .Metadata("DT", "", "CLIENTE", kDescription)
                  .Metadata("FP", "", "SP_X", "/* sauda\xE7\xE3o */")
                  .Text(),
              "");
  EXPECT_EQ(StopReport(*this, 4),
              "Exception: Textos acentuados gravados de dois modos no banco de dados (parte já em "
              "UTF-8, parte no código de página do cliente): descrição da tabela CLIENTE. O "
              "restore no Firebird 3 estragaria uma das partes; chame o suporte para corrigi-los "
              "no Firebird 2.1 antes da migração. A lista completa está no log desta execução. "
              "Nada foi alterado.");
  EXPECT_FALSE(ctx.phase.StepsBegun());
  // The look leaves three lines: its script written, run and deleted. Anything more would be an
  // action taken before the decision.
  EXPECT_EQ(Journal(), (std::vector<std::string>{SiteLook(0)[0].line, SiteLook(0)[1].line,
                                                  SiteLook(0)[2].line}));
}

TEST_F(RunSequenceTest, ALookThatFailsStopsTheRunBeforeAnythingChanges) {
  // isql gives an error in place of the texts. The report leaves out the "Statement failed" line
  // and quotes the rest in parentheses.
  host.looks.texts = [](const StartedTool&, const std::string&) {
    return std::string("Statement failed, SQLSTATE = 28000\r\nYour user name and password are "
                       "not defined. Ask your database administrator to set up a Firebird "
                       "login.\r\n");
  };
  EXPECT_EQ(StopReport(*this, 2),
              "Exception: Não foi possível ler os textos do banco de dados C:\\Dados\\BANCO.FDB no "
              "Firebird 2.1 (Your user name and password are not defined. Ask your database "
              "administrator to set up a Firebird login.). Nada foi alterado.");
  EXPECT_FALSE(ctx.phase.StepsBegun());
}

TEST_F(RunSequenceTest, ARestoreThatChangedATextOrAValueStopsTheRun) {
  // Step 51 given the old switches by force: the texts that were UTF-8 come back
  // double-encoded.
  const std::string doubled_description = ConvertedBy(RestoreCharset::Iso8859_1, kDescription);
  // A letter such as ç, C3 A7 in UTF-8, is read as two ISO 8859-1 characters and encoded again as
  // C3 83 C2 A7. The plain value "sem acento" has no such bytes and comes back equal, but the
  // column is still reported.
  AnswerLooks(host, Utf8Site(),
              TextLookAnswer()
                  .Metadata("DT", "", "CLIENTE", doubled_description)
                  .Column("CLIENTE", "OBS",
                          {ConvertedBy(RestoreCharset::Iso8859_1, kObservation), "sem acento"})
                  .Text());
  EXPECT_EQ(StopReport(*this, 4),
              "Exception: Restore na versão 3 com diferenças de conteúdo:\r\n"
              "Texto alterado: descrição da tabela CLIENTE\r\n"
              "Valores alterados: CLIENTE.OBS");
  // Nothing ran after the look at the restored database.
  const std::vector<std::string> journal = Journal();
  std::size_t last_run = 0;
  for (std::size_t i = 0; i < journal.size(); ++i)
    if (journal[i].rfind("run(", 0) == 0) last_run = i;
  EXPECT_EQ(journal[last_run], TextLook(51, "Firebird_3_0")[1].line);
}

TEST_F(RunSequenceTest, TextsThatTheSitesScriptsMadeMixedStopTheRunAfterTheSecondBackup) {
  int looks = 0;
  // The first look finds UTF-8 alone and lets the run begin. The later answer adds a text with the
  // lone byte E3, as if the steps in between had written it.
  host.looks.texts = [&looks](const StartedTool&, const std::string&) {
    // The domain scripts ran through isql with no character set: 2.1 kept their raw bytes. One
    // text of each kind: the UTF-8 one is named.
    return ++looks == 1 ? Utf8Site()
                        : TextLookAnswer()
                              .Metadata("DT", "", "CLIENTE", kDescription)
                              .Metadata("DD", "", "DM_NOME", "Nome do cidad\xE3o")
                              .Text();
  };
  // The text does not end with "Nada foi alterado." this time, because steps had run before the
  // stop.
  const std::string report = StopReport(*this, 4);
  EXPECT_EQ(report,
            "Exception: Textos acentuados gravados de dois modos no banco de dados (parte já em "
            "UTF-8, parte no código de página do cliente): descrição da tabela CLIENTE. O "
            "restore no Firebird 3 estragaria uma das partes; chame o suporte para corrigi-los "
            "no Firebird 2.1 antes da migração. A lista completa está no log desta execução.");
  // One look before the run and one after step 40; the third, on Firebird 3, is not reached.
  EXPECT_EQ(looks, 2);
  EXPECT_EQ(Step51Command(host.journal), "");
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

// What isql prints for the survey on a database that two others use (Firebird 3 follows the
// address with the client's port, 2.1 does not).
const std::string kTwoOthers =
    std::string(testing::FakeLooks::kDatabaseOpened) +
    "MARCA                           VERIF_CONEXAO\r\nUSUARIO                         CAIXA\r\n"
    "ENDERECO                        192.168.0.12/49152\r\n"
    "PROGRAMA                        C:\\Sistema\\Caixa.exe\r\n\r\n"
    "MARCA                           VERIF_CONEXAO\r\nUSUARIO                         SYSDBA\r\n"
    "ENDERECO                        <null>\r\nPROGRAMA                        <null>\r\n\r\n";
// The answer gives the port after the address and <null> for what is unknown. The message drops
// the port, calls a missing address the local computer and a missing program unknown.
const std::string kOthersStop =
    "Há 2 conexão(ões) com o banco de dados: CAIXA no computador 192.168.0.12 "
    "(C:\\Sistema\\Caixa.exe), SYSDBA no computador local (programa desconhecido). Feche o "
    "sistema nesses computadores e execute novamente: o que for gravado depois do backup não "
    "chegaria ao Firebird 3.";

// Lays a message out as isql prints an error, with the SQLCODE line first; the reports are
// expected to hold the message without that line.
std::string Refused(const std::string& message) {
  return "Statement failed, SQLCODE = -902\r\n" + message + "\r\n";
}

// The same look tells four causes apart by its text: no answer, a refused login, a database that
// does not open, and other connections. Both options that migrate a database must stop on each of
// them.
TEST_F(RunSequenceTest, WhatTheLookFindsBeforeAnythingChangesStopsTheRun) {
  struct Case {
    const char* what;
    std::string answer;
    std::string report;
  } cases[] = {
      {"the server does not answer",
       Refused("Unable to complete network request to host \"127.0.0.1\"."),
       "Exception: O Firebird 2.1 não respondeu em 127.0.0.1/3052 (Unable to complete network "
       "request to host \"127.0.0.1\".). Verifique se o serviço do Firebird 2.1 está em "
       "execução. Nada foi alterado."},
      {"the login is refused",
       Refused("Your user name and password are not defined. Ask your database administrator to "
               "set up a Firebird login."),
       "Exception: O Firebird 2.1 recusou o SYSDBA com a senha LegacySysdbaPassword de "
       "C:\\Migracao\\Updater.ini (Your user name and password are not defined. Ask your database "
       "administrator to set up a Firebird login.). Nada foi alterado."},
      {"the database does not open",
       Refused("I/O error during \"open\" operation for file \"C:\\Dados\\BANCO.FDB\""),
       "Exception: O Firebird 2.1 não abriu o banco de dados C:\\Dados\\BANCO.FDB (I/O error "
       "during \"open\" operation for file \"C:\\Dados\\BANCO.FDB\"). Nada foi alterado."},
      {"two other connections", kTwoOthers, "Exception: " + kOthersStop + " Nada foi alterado."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int option : {2, 4}) {
      Site fresh;
      fresh.host.looks.site = [&c](const StartedTool&, const std::string&) { return c.answer; };
      try {
        fresh.RunOption(option);
        ADD_FAILURE() << "the run went on";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.report(), c.report);
      }
      // No tool but the look: no service was asked about, no journal written.
      EXPECT_FALSE(fresh.ctx.phase.StepsBegun());
      EXPECT_EQ(fresh.Journal(), (std::vector<std::string>{SiteLook(0)[0].line, SiteLook(0)[1].line,
                                                           SiteLook(0)[2].line}));
    }
  }
}

// A program that connects after the first look would write data that the backup misses, so the run
// looks again ahead of each backup.
TEST_F(RunSequenceTest, AConnectionAfterTheRestartOrBeforeTheSecondBackupStopsTheRun) {
  for (const int look_that_finds : {2, 3}) {  // the look after step 16, the one before step 40
    SCOPED_TRACE("look " + std::to_string(look_that_finds));
    Site fresh;
    int looks = 0;
    fresh.host.looks.site = [&](const StartedTool&, const std::string&) {
      return ++looks == look_that_finds ? kTwoOthers : std::string(testing::FakeLooks::kDatabaseOpened);
    };
    try {
      fresh.RunOption(4);
      ADD_FAILURE() << "the run went on";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.report(), "Exception: " + kOthersStop);  // the site is given back
    }
    EXPECT_TRUE(fresh.ctx.phase.StepsBegun());
    // The look was the last tool: no backup after it.
    const std::vector<std::string> journal = fresh.Journal();
    std::size_t last_run = 0;
    for (std::size_t i = 0; i < journal.size(); ++i)
      if (journal[i].rfind("run(", 0) == 0) last_run = i;
    EXPECT_EQ(journal[last_run], SiteLook(0)[1].line);
    const std::size_t backups = static_cast<std::size_t>(
        std::count_if(journal.begin(), journal.end(), [](const std::string& line) {
          return line.find("gbak.exe\" -b") != std::string::npos;
        }));
    // Look 2 comes before step 17, so no backup was made; look 3 comes after it and before step
    // 40, so one was.
    EXPECT_EQ(backups, look_that_finds == 2 ? 0u : 1u);
  }
}

}  // namespace
}  // namespace updater
