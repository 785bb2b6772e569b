/*
 * Checks the step that logs in through isql as each expected user and judges the run by what isql
 * prints. LoginScript writes one CONNECT and one SELECT per login, and LoginProblems pairs the
 * output with the logins in that same order; the first two tests use these on plain text. The
 * others run the whole check on a fake host through Site, including the script file, the log and
 * the findings. A failed login on Firebird 3 ends the run with LoginCheckFailure, while a login
 * refused to the 2.1 client gives a warning. Firebird's built-in password turns the rule round:
 * there, getting in is the failure.
 */
#include "firebird/login_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "firebird_fake_host.h"

namespace updater {
namespace {

using testing::FakeChild;
using testing::FirebirdFakeHost;
using testing::StartedTool;
using Strings = std::vector<std::string>;

// The order is part of the data, since the outputs below are matched to it by position. The third
// field is the role to ask for, empty for none.
const std::vector<Login> kLogins = {
    {"SYSDBA", "pw0", "", "SYSDBA"},
    {"VIRORODIRIVO", "pw1", "", "VIRORODIRIVO"},
    {"VGSUBADMINSAUDE", "pw2", "SUBADMIN", "VGSUBADMINSAUDE"},
    {"VGUSERSAUDE", "pw3", "USERS", "VGUSERSAUDE"},
};

// What isql printed for each connection, as Firebird 3's isql prints it.
std::string In(const std::string& user, const std::string& role = "NONE") {
  // Mimics two columns of 32 characters: the user padded with blanks, then the role, which is NONE
  // for a connection without one. The names must not be longer than 32, as the unsigned
  // subtraction would wrap and ask for a huge string.
  return "\r\nCONFERENCIA " + user + " " + user + std::string(32 - user.size(), ' ') + role +
         std::string(32 - role.size(), ' ') + "\r\n\r\n";
}
std::string Refused(int line, const std::string& error = "Your user name and password are not "
                                                          "defined. Ask your database "
                                                          "administrator to set up a Firebird "
                                                          "login.") {
  return "Rolling back work.\r\nStatement failed, SQLSTATE = 28000\r\n" + error +
         "\r\nAfter line " + std::to_string(line) + " in file C:\\Kit\\__conferencia.dat\r\n";
}

TEST(LoginCheck, EachConnectionIsJudgedInTheOrderOfTheScript) {
  const std::string refused =
      ": Your user name and password are not defined. Ask your database administrator to set up "
      "a Firebird login.";
  struct Case {
    const char* what;
    std::string output;
    Strings problems;
  };
  // Getting in is not enough: Firebird can accept the connection and leave CURRENT_ROLE at NONE,
  // so a login that asked for a role is checked for it too. Output that ends early is a problem
  // for each login it does not cover, never a pass. Of a longer error, the problem keeps the first
  // line, without "-Failed to establish a connection.".
  const Case cases[] = {
      {"every login works",
       In("SYSDBA") + In("VIRORODIRIVO") + In("VGSUBADMINSAUDE", "SUBADMIN") +
           In("VGUSERSAUDE", "USERS"),
       {}},
      {"the last user was never created",
       In("SYSDBA") + In("VIRORODIRIVO") + In("VGSUBADMINSAUDE", "SUBADMIN") + Refused(8),
       {"VGUSERSAUDE" + refused}},
      {"two refused in a row",
       In("SYSDBA") + Refused(4) + Refused(6) + In("VGUSERSAUDE", "USERS"),
       {"VIRORODIRIVO" + refused, "VGSUBADMINSAUDE" + refused}},
      {"in, without the role it asked for",
       In("SYSDBA") + In("VIRORODIRIVO") + In("VGSUBADMINSAUDE") + In("VGUSERSAUDE", "USERS"),
       {"VGSUBADMINSAUDE: entrou sem o papel SUBADMIN"}},
      {"isql stopped half way",
       In("SYSDBA") + In("VIRORODIRIVO"),
       {"VGSUBADMINSAUDE: o isql não trouxe o resultado desta conexão.",
        "VGUSERSAUDE: o isql não trouxe o resultado desta conexão."}},
      {"the server does not answer",
       Refused(2, "Unable to complete network request to host \"127.0.0.1\".") +
           "-Failed to establish a connection.\r\n" + Refused(4) + Refused(6) + Refused(8),
       {"SYSDBA: Unable to complete network request to host \"127.0.0.1\".",
        "VIRORODIRIVO" + refused, "VGSUBADMINSAUDE" + refused, "VGUSERSAUDE" + refused}},
  };
  for (const Case& c : cases) EXPECT_EQ(LoginProblems(c.output, kLogins), c.problems) << c.what;
}

// Quotes are doubled in the path as well as in the password: D'Ávila becomes D''Ávila. The ROLE
// clause is left out for an empty role. The text 'CONFERENCIA <user>' marks which connection an
// answer comes from. The last field of a login, "x" here, does not reach the script.
TEST(LoginCheck, TheScriptConnectsAsEachUserWithItsQuotedPasswordAndRole) {
  EXPECT_EQ(LoginScript("127.0.0.1/3053:C:\\D'Ávila\\V3_BANCO.FDB",
                        {{"SYSDBA", "a'b", "", "SYSDBA"}, {"VGUSERSAUDE", "c", "USERS", "x"}}),
            "SET HEADING OFF;\r\n"
            "CONNECT '127.0.0.1/3053:C:\\D''Ávila\\V3_BANCO.FDB' USER 'SYSDBA' PASSWORD 'a''b';\r\n"
            "SELECT 'CONFERENCIA SYSDBA', CURRENT_USER, CURRENT_ROLE FROM RDB$DATABASE;\r\n"
            "CONNECT '127.0.0.1/3053:C:\\D''Ávila\\V3_BANCO.FDB' USER 'VGUSERSAUDE' PASSWORD 'c' "
            "ROLE 'USERS';\r\n"
            "SELECT 'CONFERENCIA VGUSERSAUDE', CURRENT_USER, CURRENT_ROLE FROM RDB$DATABASE;\r\n");
}

// Sets up a run just far enough for the check to work. `host` must be declared before `ctx`, which
// is built from it, because members are initialised in the order of their declaration.
struct Site {
  FirebirdFakeHost host;
  Context ctx{host};
  std::string script;  // what the check's isql was given

  Site() {
    ctx.state.AppDir = "C:\\Kit";
    ctx.state.InstallRoot = "C:\\FB";
    ctx.state.ConfiguredDatabase = "C:\\Dados\\V3_BANCO.FDB";
    ctx.log.Begin();
    // Each password is a different text, so a script or a log shows which one was used.
    ctx.credentials = {"legacypw1", "sysdbapw", "adminpw", "subadminpw", "userpw"};
    // The check writes its script into AppDir, so the folder has to exist on the fake host.
    host.AddDir("C:\\Kit");
  }
  using CheckFunction = void (*)(ToolRunner&, SecretFiles&, const RunState&, const Credentials&,
                                 RunFindings&);
  // Gives "" when the check passes and the failure's report when it stops the run. An exception of
  // another type is not caught and fails the test.
  std::string Check(CheckFunction check) {
    try {
      check(ctx.tools, ctx.secret_files, ctx.state, ctx.credentials, ctx.findings);
      return "";
    } catch (const LoginCheckFailure& failure) {
      return failure.report();
    }
  }
  /// The run log's entries run together (the tool's output arrives in pieces).
  std::string Log() const {
    std::string all;
    for (const std::string& entry : ctx.log.Entries()) all += entry;
    return all;
  }
};

// One login is refused and another gets in without its role, and one report names both, in the
// order of the logins. The cleanup matters most on this path: the script holds passwords in plain
// text, so it must be gone, and no longer listed in secret_files, although the check ended by an
// exception.
TEST(LoginCheck, AFailedLoginStopsWithAReportAndLeavesNoPasswordBehind) {
  Site site;
  site.host.logins.errors["VGUSERSAUDE"] = "Your user name and password are not defined.";
  site.host.logins.roles_refused = {"VGSUBADMINSAUDE"};
  EXPECT_EQ(site.Check(CheckApplicationLogins),
            "Exception: A conferência dos acessos encontrou problemas:\r\n"
            "VGSUBADMINSAUDE: entrou sem o papel SUBADMIN\r\n"
            "VGUSERSAUDE: Your user name and password are not defined.");
  EXPECT_FALSE(site.host.Exists("C:\\Kit\\__conferencia.dat"));
  EXPECT_TRUE(site.host.console.empty());  // what isql printed is in the log only
  EXPECT_NE(site.Log().find("Statement failed, SQLSTATE = 28000"), std::string::npos);
  // The passwords travel inside the script file, so neither the log nor the journal, which records
  // the command lines, may contain them.
  for (const char* pw : {"sysdbapw", "adminpw", "subadminpw", "userpw"}) {
    EXPECT_EQ(site.Log().find(pw), std::string::npos) << pw;
    for (const std::string& action : site.host.journal)
      EXPECT_EQ(action.find(pw), std::string::npos) << action;
  }
  EXPECT_TRUE(site.ctx.secret_files.Paths().empty());
}

// This check comes with the legacy password and the employee alias, not with the new SYSDBA
// password and the configured database that Site also holds.
TEST(LoginCheck, Option1ProvesTheNewServerWithTheLegacyPasswordOnEmployee) {
  Site works;
  std::string given;
  // Switches off the fake host's own answer to the login script, so that on_run decides what isql
  // prints.
  works.host.answer_login_check = false;
  works.host.on_run = [&](const StartedTool&) {
    // The script has to be read while the tool runs, because the check removes the file before it
    // returns.
    given = works.host.Content("C:\\Kit\\__conferencia.dat");
    FakeChild child;
    child.chunks = {In("SYSDBA")};
    return child;
  };
  EXPECT_EQ(works.Check(CheckFirebird3Answers), "");
  EXPECT_EQ(given,
            "SET HEADING OFF;\r\nCONNECT '127.0.0.1/3053:employee' USER 'SYSDBA' PASSWORD "
            "'legacypw1';\r\nSELECT 'CONFERENCIA SYSDBA', CURRENT_USER, CURRENT_ROLE FROM "
            "RDB$DATABASE;\r\n");
  EXPECT_NE(works.Log().find("Conferência: o Firebird 3 responde na porta 3053 e o SYSDBA entra."),
            std::string::npos);

  Site down;
  // The report names the server and port here, where the check of the application's logins names
  // the user.
  down.host.logins.errors["SYSDBA"] = "Unable to complete network request to host \"127.0.0.1\".";
  EXPECT_EQ(down.Check(CheckFirebird3Answers),
            "Exception: A conferência dos acessos encontrou problemas:\r\n"
            "Firebird 3 na porta 3053: Unable to complete network request to host \"127.0.0.1\".");

  // An isql that cannot be started gives no output to judge. That counts as a failure of its own,
  // and the script written for it is still removed.
  Site no_tool;
  no_tool.host.answer_login_check = false;
  no_tool.host.on_run = [](const StartedTool&) {
    FakeChild child;
    child.start_fails = true;
    return child;
  };
  EXPECT_EQ(no_tool.Check(CheckFirebird3Answers),
            "Exception: A conferência dos acessos encontrou problemas:\r\n"
            "o isql não pôde ser iniciado.");
  EXPECT_FALSE(no_tool.host.Exists("C:\\Kit\\__conferencia.dat"));
}

// The 2.1 client is tried after the Firebird 3 logins have passed, so Check returns "" in all
// three rows and proofs.logins is true even where the older client is refused. The outcome shows
// in the log, the warning count and proofs.legacy_client.
TEST(LoginCheck, TheApplicationsClientIsProvenOnTheSamePortWithoutStoppingTheRun) {
  const std::string legacy_isql = "C:\\FB\\Firebird_2_1\\bin\\isql.exe";
  const std::string proof =
      "Conferência: o cliente do Firebird 2.1 também entra pela porta 3053 (SYSDBA, VIRORODIRIVO, "
      "VGSUBADMINSAUDE e VGUSERSAUDE).";
  const std::string warning =
      "Aviso: o cliente do Firebird 2.1 não entra pela porta 3053 (VIRORODIRIVO: Your user name "
      "and password are not defined.; VGUSERSAUDE: Your user name and password are not "
      "defined.); aplicativos que ainda usam o fbclient 2.1 não conseguirão conectar. Veja "
      "AuthServer, UserManager e WireCrypt no firebird.conf.";
  struct Case {
    const char* what;
    bool kit;
    std::vector<std::string> refused;
    std::string logged;
    int warnings;
    RunProofs::LegacyClient proof;
  } cases[] = {
      {"all get in", true, {}, proof, 0, RunProofs::LegacyClient::GetsIn},
      {"two refused", true, {"VIRORODIRIVO", "VGUSERSAUDE"}, warning, 1,
       RunProofs::LegacyClient::Refused},
      {"no 2.1 kit", false, {},
       "O cliente do Firebird 2.1 não foi conferido na porta 3053: não há " + legacy_isql + ".", 0,
       RunProofs::LegacyClient::NotTried},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    // The presence of this isql.exe decides whether the 2.1 client is tried. Without it the log
    // says so and no warning is counted.
    if (c.kit) site.host.AddFile(legacy_isql);
    // These errors apply to the 2.1 client alone; the same users still get in through Firebird 3,
    // or the check would stop with a report.
    for (const std::string& user : c.refused)
      site.host.logins.legacy_client_errors[user] = "Your user name and password are not defined.";
    EXPECT_EQ(site.Check(CheckApplicationLogins), "");
    EXPECT_NE(site.Log().find(c.logged), std::string::npos) << site.Log();
    // Two refused users make one warning, since they share one sentence.
    EXPECT_EQ(site.ctx.findings.warnings, c.warnings);
    EXPECT_EQ(site.ctx.findings.proofs.legacy_client, c.proof);
    EXPECT_TRUE(site.ctx.findings.proofs.logins);
    EXPECT_TRUE(site.host.console.empty());
    std::size_t legacy_runs = 0;
    for (const std::string& action : site.host.journal)
      if (action.find("\"" + legacy_isql + "\" -q -m -i C:\\Kit\\__conferencia.dat") !=
          std::string::npos)
        ++legacy_runs;
    // A single run of the 2.1 isql covers all the logins.
    EXPECT_EQ(legacy_runs, c.kit ? 1u : 0u);
    EXPECT_FALSE(site.host.Exists("C:\\Kit\\__conferencia.dat"));
  }
}

// After the four logins the script makes a fifth attempt, as SYSDBA with the built-in password,
// and for this one a refusal is the good result.
TEST(LoginCheck, FirebirdsBuiltInPasswordMustBeRefusedThroughEitherClient) {
  const std::string legacy_isql = "C:\\FB\\Firebird_2_1\\bin\\isql.exe";
  const std::string stop = "Exception: O SYSDBA entra com a senha padrão masterkey pela porta 3053.";

  // Both scripts try it last; refused, the run goes on.
  Site refused;
  // With the 2.1 isql in place the check runs twice, once for each client, which gives the two
  // scripts counted below.
  refused.host.AddFile(legacy_isql);
  std::vector<std::string> scripts;
  refused.host.answer_login_check = false;
  refused.host.on_run = [&](const StartedTool&) {
    scripts.push_back(refused.host.Content("C:\\Kit\\__conferencia.dat"));
    FakeChild child;
    child.chunks = {In("SYSDBA") + In("VIRORODIRIVO") + In("VGSUBADMINSAUDE", "SUBADMIN") +
                    In("VGUSERSAUDE", "USERS") + Refused(10) + In("SYSDBA", "USERS")};
    return child;
  };
  EXPECT_EQ(refused.Check(CheckApplicationLogins), "");
  ASSERT_EQ(scripts.size(), 2u);
  for (const std::string& script : scripts) {
    EXPECT_TRUE(script.ends_with("CONNECT '127.0.0.1/3053:C:\\Dados\\V3_BANCO.FDB' USER 'SYSDBA' "
                                 "PASSWORD 'masterkey';\r\nSELECT 'CONFERENCIA SYSDBA', "
                                 "CURRENT_USER, CURRENT_ROLE FROM RDB$DATABASE;\r\n"))
        << script;
  }

  // Let in: the run stops, whichever client gets in.
  for (const bool through_legacy_client : {false, true}) {
    SCOPED_TRACE(through_legacy_client ? "the 2.1 client" : "the Firebird 3 client");
    Site open;
    open.host.AddFile(legacy_isql);
    open.host.answer_login_check = false;
    // One client at a time is let in. With through_legacy_client false, the Firebird 3 run gets
    // the SYSDBA answer and the 2.1 run the refusal; with true it is the other way round. Both
    // must stop the run, although an ordinary refusal of the 2.1 client would not.
    open.host.on_run = [&](const StartedTool& isql) {
      const bool legacy = isql.kit == "Firebird_2_1";
      FakeChild child;
      child.chunks = {In("SYSDBA") + In("VIRORODIRIVO") + In("VGSUBADMINSAUDE", "SUBADMIN") +
                      In("VGUSERSAUDE", "USERS") +
                      (legacy == through_legacy_client ? In("SYSDBA") : Refused(10))};
      return child;
    };
    EXPECT_EQ(open.Check(CheckApplicationLogins), stop);
    EXPECT_FALSE(open.host.Exists("C:\\Kit\\__conferencia.dat"));
  }

  // The logins' own problems are reported first.
  Site both;
  // Both faults are present, yet the report holds the refused login alone and does not mention the
  // built-in password.
  both.host.logins.default_password_open = true;
  both.host.logins.errors["VGUSERSAUDE"] = "Your user name and password are not defined.";
  EXPECT_EQ(both.Check(CheckApplicationLogins),
            "Exception: A conferência dos acessos encontrou problemas:\r\n"
            "VGUSERSAUDE: Your user name and password are not defined.");
}

}  // namespace
}  // namespace updater
