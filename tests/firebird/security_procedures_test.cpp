#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "failure.h"
#include "firebird_fake_host.h"
#include "funcoes.h"

namespace updater {
namespace {

using Strings = std::vector<std::string>;

constexpr char kLegacyPassword[] = "abcdefghi";
constexpr char kSysdbaPassword[] = "5f4dcc3b5aa765d61d8327deb882cf99aaaa0001";
constexpr char kAdminPassword[] = "0123456789abcdef0123456789abcdef0000aaaa";
constexpr char kSubAdminPassword[] = "0123456789abcdef0123456789abcdef0000bbbb";
constexpr char kUserPassword[] = "0123456789abcdef0123456789abcdef0000cccc";

// The site: a registry-style installation folder (trailing backslash) and a database path with
// blanks, bare as the run state keeps it and quoted where a command line or a file names it.
constexpr char kAppDir[] = "C:\\Kit";
// The trailing backslash is why expected paths such as kIsql hold a doubled one before
// Firebird_3_0: the procedures add their own separator after this root. Expected action strings
// must keep the doubling, while kInstalledConf uses the single form and still reaches the same
// file on the fake host.
constexpr char kInstallRoot[] = "C:\\Program Files\\Firebird\\";
constexpr char kDatabaseName[] = "C:\\Meus Dados\\V3_BANCO.FDB";
constexpr char kQuotedDatabaseName[] = "\"C:\\Meus Dados\\V3_BANCO.FDB\"";
constexpr char kIsql[] = "\"C:\\Program Files\\Firebird\\\\Firebird_3_0\\isql.exe\"";
constexpr char kInstalledConf[] = "C:\\Program Files\\Firebird\\Firebird_3_0\\databases.conf";
constexpr char kSysdbaScript[] = "C:\\Kit\\__temp1.dat";
constexpr char kPrivilegesScript[] = "C:\\Kit\\__temp.dat";

// Ends with a blank so that it can be put straight before a message, and so that it serves as the
// prefix that tells stamped log entries from the rest.
const std::string kStamp = "09/03/2021 14:05:07 ";  // the fake host's clock

const std::string kPrivilegesLine =
    "CREATE ROLE SUBADMIN; CREATE ROLE USERS; "
    "CREATE USER VIRORODIRIVO    PASSWORD '0123456789abcdef0123456789abcdef0000aaaa' ACTIVE GRANT "
    "ADMIN ROLE; "
    "CREATE USER VGSUBADMINSAUDE PASSWORD '0123456789abcdef0123456789abcdef0000bbbb'; "
    "CREATE USER VGUSERSAUDE     PASSWORD '0123456789abcdef0123456789abcdef0000cccc'; "
    "GRANT RDB$ADMIN TO VIRORODIRIVO; GRANT SUBADMIN TO VGSUBADMINSAUDE; GRANT USERS TO "
    "VGUSERSAUDE; "
    "EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'SUBADMIN'); "
    "EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'USERS'); "
    "EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'TABLES', 'SELECT', 'USERS', 'N'); "
    "EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'VIEWS', 'SELECT', 'USERS', 'N'); "
    "EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('GRANT', 'SUBADMIN', 'N'); "
    "ALTER CURRENT USER SET PASSWORD '5f4dcc3b5aa765d61d8327deb882cf99aaaa0001';";
// The blanks at both ends are part of the expected bytes.
const std::string kInfoClienteLine =
    " UPDATE INFO_CLIENTE SET SCRIPT = 31, VERSAO_BANCO_RELEASE = 999; ";
const std::string kClosingNotice =
    "Um arquivo de banco de dados atualizado para versão 3 do firebird foi gerado nesta mesma "
    "pasta com o nome \"C:\\Meus Dados\\V3_BANCO.FDB\". Este será o banco de dados oficial deste "
    "cliente e o mesmo deve ser colocado no local padrão de acesso do sistema.";

std::string IsqlOnServer(const std::string& script) {
  return std::string(kIsql) + " 127.0.0.1/3053:" + kQuotedDatabaseName + " -u SYSDBA -p " +
         kSysdbaPassword + " -i " + script;
}
std::string RunAction(const std::string& command) { return "run(0): " + command + " @ C:\\Kit"; }
const std::string kLoginCheckRun = RunAction(std::string(kIsql) + " -q -m -i C:\\Kit\\__conferencia.dat");
const std::string kPrivilegesLookRun =
    RunAction(std::string(kIsql) + " -q -m -nodbtriggers -i C:\\Kit\\__conferencia.dat");
const std::string kRolesHoldTheirPrivileges =
    "Conferência: os papéis SUBADMIN e USERS têm os privilégios pedidos em 12 tabelas e 3 visões.";
const std::string kLoginsWork =
    "Conferência: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE (SUBADMIN) e VGUSERSAUDE (USERS) entram "
    "no banco pela porta 3053.";

class SecurityProcedures : public ::testing::Test {
 protected:
  SecurityProcedures() {
    ctx.state.AppDir = kAppDir;
    ctx.state.InstallRoot = kInstallRoot;
    ctx.state.ConfiguredDatabase = kDatabaseName;  // V3_<name>, as from step 47 on
    ctx.state.Option = 2;
    ctx.log.Begin();
    ctx.credentials = {kLegacyPassword, kSysdbaPassword, kAdminPassword, kSubAdminPassword,
                       kUserPassword};
    host.AddDir("C:\\Program Files\\Firebird\\Firebird_3_0");
    // Every tool records the bytes of the script it was given (they are deleted afterwards).
    host.on_run = [this](const testing::StartedTool& tool) {
      const std::string script = tool.After("-i");
      if (!script.empty() && host.Exists(script)) given[script] = host.Content(script);
      return child;
    };
  }

  std::vector<std::string> Log() const { return ctx.log.Entries(); }
  /// Console lines and log entries together, to look for what must never be shown.
  std::string Shown() const {
    // The line break after each entry keeps a password from being matched across two neighbouring
    // entries.
    std::string all;
    for (const auto& line : host.console) all += line + "\n";
    for (const auto& entry : Log()) all += entry + "\n";
    return all;
  }

  testing::FirebirdFakeHost host;
  // Must stay below host: members are built in declaration order, and ctx is given the host when
  // it is built.
  Context ctx{host};
  testing::FakeChild child;                 // what each tool does
  std::map<std::string, std::string> given;  // script path -> bytes when its tool started
};

// --- CriaSYSDBA ----------------------------------------------------------------------------

struct SysdbaCase {
  const char* name;
  CommandArgument database;
  // The password is given raw; the statement is the SQL expected from it, without the line break
  // that the test adds.
  std::string password, statement;
};
// GoogleTest finds this overload by argument type and prints the case name on a failure instead of
// a dump of the object's bytes.
void PrintTo(const SysdbaCase& c, std::ostream* os) { *os << c.name; }

class CriaSysdba : public SecurityProcedures, public ::testing::WithParamInterface<SysdbaCase> {};

// A case needs a password that is not empty, because searching for an empty string matches at
// position 0 and the last check would fail.
TEST_P(CriaSysdba, RunsTheLocalSqlToolOnTheStatementAndDeletesIt) {
  const SysdbaCase& c = GetParam();
  TFuncoes::CriaSYSDBA(ctx, c.database, c.password);

  const std::string command = std::string(kIsql) + " -user SYSDBA " + c.database.Written() + " -i " +
                              kSysdbaScript;
  // The delete has to come after the wait: the tool reads the script while it runs, so removing it
  // earlier could take the file away from under it.
  EXPECT_EQ(host.Actions(), (Strings{"write: C:\\Kit\\__temp1.dat", RunAction(command), "wait",
                                      "delete: C:\\Kit\\__temp1.dat"}));
  EXPECT_EQ(given[kSysdbaScript], c.statement + "\r\n");
  EXPECT_FALSE(host.Exists(kSysdbaScript));
  EXPECT_EQ(host.console.front(), "Criando usuário SuperAdmin");
  EXPECT_EQ(Log().front(), kStamp + "Criando usuário SuperAdmin");
  EXPECT_EQ(Shown().find(c.password), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CriaSysdba,
    ::testing::Values(
        SysdbaCase{"FirstSysdbaThroughTheAlias", CommandArgument::Word("employee"), "abcdefghi",
                   "create user SYSDBA password 'abcdefghi';"},
        SysdbaCase{"QuotedDatabaseStaysOneArgument", CommandArgument::Quoted(kDatabaseName),
                   kSysdbaPassword,
                   "create user SYSDBA password '5f4dcc3b5aa765d61d8327deb882cf99aaaa0001';"},
        SysdbaCase{"QuoteInThePasswordIsDoubled", CommandArgument::Word("employee"), "it's",
                   "create user SYSDBA password 'it''s';"},
        SysdbaCase{"QuotesOnlyPassword", CommandArgument::Word("employee"), "''",
                   "create user SYSDBA password '''''';"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// --- ChangeDatabaseConf --------------------------------------------------------------------

struct TemplateCase {
  const char* name;
  // Raw bytes, including any byte order mark, so that the encoding is compared along with the
  // text.
  std::string template_bytes, installed_bytes;
};
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class ChangeDatabaseConf : public SecurityProcedures,
                           public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(ChangeDatabaseConf, InstallsTheTemplateWithTheDatabasePathBetweenServerStopAndStart) {
  host.AddFile("C:\\Kit\\databases.conf", GetParam().template_bytes);
  // An older file is in place so that the test shows it being replaced, not added to.
  host.AddFile(kInstalledConf, "old = C:\\old.fdb\r\n");

  TFuncoes::ChangeDatabaseConf(ctx);

  EXPECT_EQ(host.Content(kInstalledConf), GetParam().installed_bytes);
  // The whole sequence is fixed: the stop is waited for before the template is read, the old file
  // is deleted before the new one is written, and the server starts only once the new file is in
  // place.
  EXPECT_EQ(host.Actions(),
            (Strings{RunAction("sc.exe stop FirebirdServerFirebird_3"), "wait",
                     "read: C:\\Kit\\databases.conf",
                     "delete: C:\\Program Files\\Firebird\\\\Firebird_3_0\\databases.conf",
                     "write: C:\\Program Files\\Firebird\\\\Firebird_3_0\\databases.conf",
                     "sleep: 1000", RunAction("sc.exe start FirebirdServerFirebird_3"), "wait",
                     "sleep: 500"}));
  EXPECT_TRUE(host.Exists("C:\\Kit\\databases.conf"));
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";
// Follows each character with a zero byte after the FF FE mark, so "A" becomes FF FE 41 00. This
// is right for ASCII input only.
std::string Utf16LE(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// The installed file keeps the template's encoding and mark, while every line ends in CR LF
// whatever the template used: "a\rb\nc" is read as three lines and gains a final break. The
// placeholder is matched with exact letter case, and text outside it is left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeDatabaseConf,
    ::testing::Values(
        TemplateCase{"AnsiTemplateWithoutMark",
                     "# Aliases\r\nBANCO = ###DATABASENAME###\r\n",
                     "# Aliases\r\nBANCO = \"C:\\Meus Dados\\V3_BANCO.FDB\"\r\n"},
        TemplateCase{"Utf8Mark", kUtf8Mark + "# Migração\nBANCO = ###DATABASENAME###",
                     kUtf8Mark + "# Migração\r\nBANCO = \"C:\\Meus Dados\\V3_BANCO.FDB\"\r\n"},
        TemplateCase{"Utf16LEMark", Utf16LE("BANCO = ###DATABASENAME###\r\n"),
                     Utf16LE("BANCO = \"C:\\Meus Dados\\V3_BANCO.FDB\"\r\n")},
        TemplateCase{"TwoPlaceholdersBothReplaced",
                     "A = ###DATABASENAME###\r\nB = ###DATABASENAME###\r\n",
                     "A = \"C:\\Meus Dados\\V3_BANCO.FDB\"\r\nB = \"C:\\Meus Dados\\V3_BANCO.FDB\"\r\n"},
        TemplateCase{"OtherLetterCaseLeftAsItIs", "A = ###DatabaseName###\r\n",
                     "A = ###DatabaseName###\r\n"},
        TemplateCase{"NoPlaceholderLoneBreaksBecomeCrLf", "a\rb\nc",
                     "a\r\nb\r\nc\r\n"},
        TemplateCase{"AnsiAccentsKeptInCodePage1252", "# Configura\xE7\xE3o\r\n",
                     "# Configura\xE7\xE3o\r\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(SecurityProcedures, TheInsertedPathIsNotSearchedAgain) {
  ctx.state.ConfiguredDatabase = "C:\\###DATABASENAME###\\B.FDB";
  host.AddFile("C:\\Kit\\databases.conf", "A = ###DATABASENAME######DATABASENAME###\r\n");
  TFuncoes::ChangeDatabaseConf(ctx);
  EXPECT_EQ(host.Content(kInstalledConf),
            "A = \"C:\\###DATABASENAME###\\B.FDB\"\"C:\\###DATABASENAME###\\B.FDB\"\r\n");
}

TEST_F(SecurityProcedures, MissingTemplateRaisesTheFileLayersFailureAfterTheServerStop) {
  try {
    TFuncoes::ChangeDatabaseConf(ctx);
    // FAIL records the failure and returns from the test; it throws nothing, so the catch below
    // cannot swallow it.
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.kind(), kFileOpenErrorKind);
    EXPECT_NE(f.message().find("C:\\Kit\\databases.conf"), std::string::npos);
  }
  // The server stays stopped: nothing was started, nothing installed.
  EXPECT_EQ(host.Actions(), (Strings{RunAction("sc.exe stop FirebirdServerFirebird_3"), "wait",
                                      "read: C:\\Kit\\databases.conf"}));
}

TEST_F(SecurityProcedures, AnAliasFileThatCannotBeCreatedStopsBeforeTheServerStart) {
  host.AddFile("C:\\Kit\\databases.conf", "BANCO = ###DATABASENAME###\r\n");
  // Denied under the single backslash path, yet it also refuses the write that the procedure makes
  // with the doubled one.
  host.DenyWrite(kInstalledConf);
  try {
    TFuncoes::ChangeDatabaseConf(ctx);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.kind(), kFileCreateErrorKind);
  }
  // The refused write is still recorded, and as the last action it proves that neither the sleep
  // nor the server start followed.
  EXPECT_EQ(host.Actions().back(),
            "write: C:\\Program Files\\Firebird\\\\Firebird_3_0\\databases.conf");
}

TEST_F(SecurityProcedures, SysdbaGetsItsPasswordInEveryUserManagerOfTheInstalledServer) {
  host.AddFile("C:\\Program Files\\Firebird\\Firebird_3_0\\firebird.conf",
               "# the site's template\r\nAuthServer = Legacy_Auth, Srp\r\n"
               "UserManager = Legacy_UserManager, Srp\r\n");
  TFuncoes::CriaSYSDBA(ctx, CommandArgument::Word("employee"), "abcdefghi");
  EXPECT_EQ(given[kSysdbaScript],
            "CREATE OR ALTER USER SYSDBA PASSWORD 'abcdefghi' USING PLUGIN Legacy_UserManager;\r\n"
            "CREATE OR ALTER USER SYSDBA PASSWORD 'abcdefghi' USING PLUGIN Srp;\r\n");
  EXPECT_FALSE(host.Exists(kSysdbaScript));
}

// --- BuildPrivileges -----------------------------------------------------------------------

struct PrivilegesCase {
  const char* name;
  std::int32_t option;
  // Whether ScriptCriaProcedurePrivileges.sql is placed in the application folder before the call.
  bool procedure_script;
  std::string script;
  // Expected tool starts in order, without the login check, which the test appends for every case.
  Strings runs;
  Strings console;
};
void PrintTo(const PrivilegesCase& c, std::ostream* os) { *os << c.name; }

class BuildPrivileges : public SecurityProcedures,
                        public ::testing::WithParamInterface<PrivilegesCase> {};

TEST_P(BuildPrivileges, RunsTheScriptsReleasesTheListAndNamesTheDatabase) {
  const PrivilegesCase& c = GetParam();
  ctx.state.Option = c.option;
  if (c.procedure_script) host.AddFile("C:\\Kit\\ScriptCriaProcedurePrivileges.sql", "-- sp");

  TFuncoes::BuildPrivileges(ctx);

  const Strings actions = host.Actions();
  Strings runs;
  for (const auto& action : actions)
    if (action.rfind("run(", 0) == 0) runs.push_back(action);
  Strings expected_runs = c.runs;
  // Log-only: nothing of them on the console.
  expected_runs.push_back(kLoginCheckRun);
  expected_runs.push_back(kPrivilegesLookRun);
  EXPECT_EQ(runs, expected_runs);
  EXPECT_EQ(given[kPrivilegesScript], c.script);
  EXPECT_FALSE(host.Exists(kPrivilegesScript));
  // The privileges script is gone before the login check starts; the check's own after it.
  const auto at = [&actions](const std::string& action) {
    return std::find(actions.begin(), actions.end(), action) - actions.begin();
  };
  EXPECT_LT(at("delete: C:\\Kit\\__temp.dat"), at(kLoginCheckRun));
  EXPECT_EQ(actions.back(), "delete: C:\\Kit\\__conferencia.dat");
  EXPECT_EQ(ctx.state.ScriptEncoding, TextEncoding::Ansi);
  EXPECT_EQ(host.console, c.console);
  Strings stamped;
  for (const auto& line : c.console)
    if (!line.empty() && line != kClosingNotice) stamped.push_back(kStamp + line);
  stamped.push_back(kStamp + kLoginsWork);
  // This site has no 2.1 kit (option 3 on a server that never had 2.1).
  stamped.push_back(kStamp +
                    "O cliente do Firebird 2.1 não foi conferido na porta 3053: não há C:\\Program "
                    "Files\\Firebird\\\\Firebird_2_1\\bin\\isql.exe.");
  stamped.push_back(kStamp + kRolesHoldTheirPrivileges);
  Strings logged;
  for (const auto& entry : Log())
    if (entry.rfind(kStamp, 0) == 0) logged.push_back(entry);
  EXPECT_EQ(logged, stamped);
  for (const char* pw : {kSysdbaPassword, kAdminPassword, kSubAdminPassword, kUserPassword})
    EXPECT_EQ(Shown().find(pw), std::string::npos) << pw;
}

// The script is named without a folder here, unlike the privileges script, which is passed with
// its full path.
const std::string kProcedureRun =
    RunAction(IsqlOnServer("ScriptCriaProcedurePrivileges.sql"));
const std::string kPrivilegesRun = RunAction(IsqlOnServer(kPrivilegesScript));

// Option 3 gives the privileges line alone, while 2 and 4 add the INFO_CLIENTE line. Of the two
// empty console lines before the closing notice, one belongs to the privileges run and the other
// precedes the notice itself. Without the procedure script, both its run and its message are left
// out.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildPrivileges,
    ::testing::Values(
        // Each tool run begins with the runner's own empty console line.
        PrivilegesCase{"Option3OneLine", 3, true, kPrivilegesLine + "\r\n",
                       {kProcedureRun, kPrivilegesRun},
                       {"Criando a procedure responsável por setar os privilegios", "",
                        "Criando regras, usuários, atribuindo permissões", "", "", kClosingNotice}},
        PrivilegesCase{"Option2AddsTheInfoClienteLine", 2, true,
                       kPrivilegesLine + "\r\n" + kInfoClienteLine + "\r\n",
                       {kProcedureRun, kPrivilegesRun},
                       {"Criando a procedure responsável por setar os privilegios", "",
                        "Criando regras, usuários, atribuindo permissões", "", "", kClosingNotice}},
        PrivilegesCase{"WithoutProcedureScriptNoRunAndNoMessage", 4, false,
                       kPrivilegesLine + "\r\n" + kInfoClienteLine + "\r\n",
                       {kPrivilegesRun},
                       {"Criando regras, usuários, atribuindo permissões", "", "", kClosingNotice}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The password made of one quote shows the rule at its smallest: the quote is doubled to two, and
// the two delimiters make four in a row.
TEST_F(SecurityProcedures, QuotesInApplicationPasswordsAreDoubledInTheirLiterals) {
  ctx.credentials.AppUserPassword = "o'k";
  ctx.credentials.SysdbaPassword = "'";
  ctx.state.Option = 3;
  TFuncoes::BuildPrivileges(ctx);
  const std::string& script = given[kPrivilegesScript];
  EXPECT_NE(script.find("CREATE USER VGUSERSAUDE     PASSWORD 'o''k';"), std::string::npos);
  EXPECT_NE(script.find("ALTER CURRENT USER SET PASSWORD '''';\r\n"), std::string::npos);
}

TEST_F(SecurityProcedures, CalledAgainAfterTheListWasReleasedItWorksOnANewAnsiList) {
  ctx.state.ScriptEncoding = TextEncoding::Utf8;  // as a UTF-8 databases.conf template leaves it
  TFuncoes::BuildPrivileges(ctx);
  ASSERT_EQ(ctx.state.ScriptEncoding, TextEncoding::Ansi);
  given.clear();

  TFuncoes::BuildPrivileges(ctx);

  EXPECT_EQ(given[kPrivilegesScript], kPrivilegesLine + "\r\n" + kInfoClienteLine + "\r\n");
  EXPECT_FALSE(host.Exists(kPrivilegesScript));
}

// A procedure that the script calls is missing: its calls fail, the role grants before them
// worked, and the role that existed is a detail. The run stops before the login check.
struct StopCase {
  const char* name;
  std::int32_t option;
  std::string report_tail;  // after the failed statement
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class PrivilegesNotGiven : public SecurityProcedures,
                           public ::testing::WithParamInterface<StopCase> {};

TEST_P(PrivilegesNotGiven, StopsTheRunNamingTheStatementWithoutAPassword) {
  ctx.state.Option = GetParam().option;
  const std::string unknown =
      "Statement failed, SQLSTATE = 42000\r\nDynamic SQL Error\r\n-SQL error code = -204\r\n"
      "-Procedure unknown\r\n-SP_ROLES_PRIVILEGES\r\nAfter line 1 in file C:\\Kit\\__temp.dat\r\n";
  auto record = host.on_run;
  host.on_run = [&](const testing::StartedTool& isql) {
    testing::FakeChild tool = record(isql);
    if (isql.After("-i") == kPrivilegesScript) {
      tool.chunks = {"Statement failed, SQLSTATE = 42000\r\nunsuccessful metadata update\r\n"
                     "-CREATE ROLE USERS failed\r\n-SQL role USERS already exists\r\n"
                     "After line 1 in file C:\\Kit\\__temp.dat\r\n",
                     unknown, unknown};
      tool.exit_code = 1;
    }
    return tool;
  };

  try {
    TFuncoes::BuildPrivileges(ctx);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.report(),
              "Exception: Os privilégios não foram atribuídos: EXECUTE PROCEDURE "
              "SP_ROLES_PRIVILEGES('GRANT', 'TABLES', 'SELECT', 'USERS', 'N'): Statement failed, "
              "SQLSTATE = 42000 Dynamic SQL Error -SQL error code = -204 -Procedure unknown "
              "-SP_ROLES_PRIVILEGES" + GetParam().report_tail);
  }
  EXPECT_EQ(Log().back(), kStamp + "Detalhe: Criando os usuários e privilégios: Statement failed, "
                                   "SQLSTATE = 42000 unsuccessful metadata update -CREATE ROLE "
                                   "USERS failed -SQL role USERS already exists");
  EXPECT_EQ(host.Actions().back(), "delete: C:\\Kit\\__temp.dat");
  EXPECT_EQ(ctx.state.ScriptEncoding, TextEncoding::Ansi);
  EXPECT_NE(host.console.back(), kClosingNotice);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrivilegesNotGiven,
    ::testing::Values(
        // The run gives the site back, and says so after this line.
        StopCase{"Option4", 4, ""},
        // Nothing gives the database back: the report's last line says what is left.
        StopCase{"Option3", 3,
                 "\r\nOs privilégios do banco C:\\Meus Dados\\V3_BANCO.FDB ficaram incompletos; "
                 "corrija o script de procedures e execute a opção 3 novamente."}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// --- The procedures in a run ---------------------------------------------------------------

TEST_F(SecurityProcedures, ScriptsWrittenAfterAUtf8TemplateCarryTheUtf8Mark) {
  host.AddFile("C:\\Kit\\databases.conf", kUtf8Mark + "BANCO = ###DATABASENAME###\r\n");

  TFuncoes::CriaSYSDBA(ctx, CommandArgument::Word("employee"), kLegacyPassword);
  const std::string first_sysdba = given[kSysdbaScript];
  TFuncoes::ChangeDatabaseConf(ctx);
  TFuncoes::CriaSYSDBA(ctx, CommandArgument::Quoted(kDatabaseName), kSysdbaPassword);
  TFuncoes::BuildPrivileges(ctx);

  EXPECT_EQ(first_sysdba, "create user SYSDBA password 'abcdefghi';\r\n");
  EXPECT_EQ(host.Content(kInstalledConf),
            kUtf8Mark + "BANCO = \"C:\\Meus Dados\\V3_BANCO.FDB\"\r\n");
  EXPECT_EQ(given[kSysdbaScript],
            kUtf8Mark + "create user SYSDBA password '5f4dcc3b5aa765d61d8327deb882cf99aaaa0001';\r\n");
  EXPECT_EQ(given[kPrivilegesScript],
            kUtf8Mark + kPrivilegesLine + "\r\n" + kInfoClienteLine + "\r\n");
  EXPECT_FALSE(host.Exists(kSysdbaScript));
  EXPECT_FALSE(host.Exists(kPrivilegesScript));
  for (const char* pw : {kLegacyPassword, kSysdbaPassword, kAdminPassword, kSubAdminPassword,
                         kUserPassword})
    EXPECT_EQ(Shown().find(pw), std::string::npos) << pw;
}

// --- Failures between writing and deleting a script ----------------------------------------

struct LeakCase {
  const char* name;
  // Wraps the call, so that procedures with different parameters can share the same two tests.
  std::function<void(Context&)> procedure;
  // Full path of the script that holds passwords and must be gone after a failure.
  const char* script;
};
void PrintTo(const LeakCase& c, std::ostream* os) { *os << c.name; }

class ScriptsDoNotOutliveAFailure : public SecurityProcedures,
                                    public ::testing::WithParamInterface<LeakCase> {};

TEST_P(ScriptsDoNotOutliveAFailure, WhenTheToolsOutputCannotBeEchoed) {
  host.AddFile("C:\\Kit\\ScriptCriaProcedurePrivileges.sql", "-- sp");
  child.chunks = {"Use CONNECT or CREATE DATABASE to specify a database\r\n"};
  const std::string script = GetParam().script;
  auto record = host.on_run;
  host.on_run = [&](const testing::StartedTool& isql) {
    // Only the run that reads the secret script fails: its first console write is refused.
    if (isql.After("-i") == script) host.fail_console_write_at = static_cast<int>(host.console.size());
    return record(isql);
  };

  try {
    GetParam().procedure(ctx);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.kind(), kConsoleErrorKind);
  }
  EXPECT_TRUE(given.count(script)) << "the tool never saw the script";
  EXPECT_FALSE(host.Exists(script));
  EXPECT_EQ(host.Actions().back(), "delete: " + script);
}

TEST_P(ScriptsDoNotOutliveAFailure, WhenTheScriptCannotBeWritten) {
  host.DenyWrite(GetParam().script);
  try {
    GetParam().procedure(ctx);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.kind(), kFileCreateErrorKind);
  }
  EXPECT_FALSE(host.Exists(GetParam().script));
  // The delete is attempted even though the write was refused, so the cleanup does not depend on
  // the file having been created.
  EXPECT_EQ(host.Actions().back(), "delete: " + std::string(GetParam().script));
  // In a recorded run the script path is followed by " @", which the write and delete entries
  // lack, so this finds only a tool started on the script.
  for (const auto& action : host.Actions())
    EXPECT_EQ(action.find(GetParam().script + std::string(" @")), std::string::npos) << action;
}

// Both cases run with the fixture's defaults, so BuildPrivileges works with option 2 here.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptsDoNotOutliveAFailure,
    ::testing::Values(
        LeakCase{"CriaSYSDBA",
                 [](Context& c) {
                   TFuncoes::CriaSYSDBA(c, CommandArgument::Word("employee"), kLegacyPassword);
                 },
                 kSysdbaScript},
        LeakCase{"BuildPrivileges", [](Context& c) { TFuncoes::BuildPrivileges(c); },
                 kPrivilegesScript}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace updater
