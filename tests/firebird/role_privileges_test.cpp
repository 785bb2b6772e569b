#include "firebird/role_privileges.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "firebird_fake_host.h"

namespace updater {
namespace {

using Strings = std::vector<std::string>;

constexpr char kSysdbaPassword[] = "5f4dcc3b5aa765d61d8327deb882cf99aaaa0001";
const std::string kStamp = "09/03/2021 14:05:07 ";  // the fake host's clock

// isql's rows without headings, as Firebird 3's prints them.
std::string Counts(int tables, int views) {
  return "\r\nPRIV_OBJETOS                    " + std::to_string(tables) +
         "                     " + std::to_string(views) + " \r\n\r\n";
}
std::string Missing(const std::string& role, const std::string& privilege, int total,
                    const std::string& object) {
  return "PRIV_FALTA " + role + std::string(9 - role.size(), ' ') + privilege +
         "                     " + std::to_string(total) + " " + object +
         std::string(32 - object.size(), ' ') + "\r\n";
}
const std::string kEnd = "\r\n\r\nPRIV_FIM \r\n\r\n";
const std::string kRefused =
    "Statement failed, SQLSTATE = 28000\r\nYour user name and password are not defined. Ask your "
    "database administrator to set up a Firebird login.\r\nAfter line 1 in file "
    "C:\\Kit\\__conferencia.dat\r\nStatement failed, SQLSTATE = 08003\r\nUse CONNECT or CREATE "
    "DATABASE to specify a database\r\nAfter line 3 in file C:\\Kit\\__conferencia.dat\r\n";

std::string ElevenTables() {
  std::string rows;
  for (int i = 1; i <= 10; ++i) rows += Missing("SUBADMIN", "INSERT", 11, "T" + std::to_string(i));
  return rows;
}

struct LookCase {
  const char* name;
  std::string answer;
  bool isql_starts;
  Strings logged;  // the entries that say what the look found
  int warnings;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class RolePrivilegesLook : public ::testing::TestWithParam<LookCase> {
 protected:
  RolePrivilegesLook() {
    ctx.state.AppDir = "C:\\Kit";
    ctx.state.InstallRoot = "C:\\Program Files\\Firebird\\";
    ctx.state.ConfiguredDatabase = "C:\\Meus Dados\\V3_BANCO.FDB";
    ctx.credentials.SysdbaPassword = kSysdbaPassword;
    ctx.log.Begin();
    host.looks.privileges = [this](const testing::StartedTool&, const std::string& script) {
      given = script;
      return GetParam().answer;
    };
  }
  testing::FirebirdFakeHost host;
  Context ctx{host};
  std::string given;
};

TEST_P(RolePrivilegesLook, LogsWhatEachRoleLacksOrThatTheyHoldIt) {
  const LookCase& c = GetParam();
  host.pipe_fails = !c.isql_starts;

  CheckRolePrivileges(ctx.tools, ctx.secret_files, ctx.state, ctx.credentials, ctx.findings);

  Strings logged;
  for (const std::string& entry : ctx.log.Entries()) {
    const std::string text = entry.substr(0, kStamp.size()) == kStamp ? entry.substr(kStamp.size()) : "";
    if (text.starts_with("Aviso: ") || text.starts_with("Conferência: ")) logged.push_back(text);
  }
  EXPECT_EQ(logged, c.logged);
  EXPECT_EQ(ctx.findings.warnings, c.warnings);
  // Nothing on the console; the script, which holds SYSDBA's password, is gone.
  EXPECT_TRUE(host.console.empty());
  EXPECT_FALSE(host.Exists("C:\\Kit\\__conferencia.dat"));
  EXPECT_EQ(host.Actions().back(), "delete: C:\\Kit\\__conferencia.dat");
  for (const std::string& entry : ctx.log.Entries())
    EXPECT_EQ(entry.find(kSysdbaPassword), std::string::npos) << entry;
}

const char kUnread[] = "Aviso: os privilégios dos papéis SUBADMIN e USERS não foram conferidos: ";

INSTANTIATE_TEST_SUITE_P(
    Cases, RolePrivilegesLook,
    ::testing::Values(
        LookCase{"EveryPrivilegeHeld", Counts(12, 3) + kEnd, true,
                 {"Conferência: os papéis SUBADMIN e USERS têm os privilégios pedidos em 12 "
                  "tabelas e 3 visões."},
                 0},
        LookCase{"AWarningARoleAndPrivilegeAtMostTenNames",
                 Counts(11, 1) + ElevenTables() + Missing("USERS", "SELECT", 2, "Tab x") +
                     Missing("USERS", "SELECT", 2, "V_CLIENTE") + kEnd,
                 true,
                 {"Aviso: o papel SUBADMIN não tem INSERT em 11 objeto(s): T1, T2, T3, T4, T5, "
                  "T6, T7, T8, T9, T10",
                  "Aviso: o papel USERS não tem SELECT em 2 objeto(s): Tab x, V_CLIENTE"},
                 2},
        LookCase{"ARefusedLoginSaysWhy", kRefused, true,
                 {kUnread + std::string("Statement failed, SQLSTATE = 28000 Your user name and "
                                        "password are not defined. Ask your database "
                                        "administrator to set up a Firebird login.")},
                 1},
        LookCase{"AnAnswerCutShort", Counts(12, 3), true,
                 {kUnread + std::string("a resposta do isql terminou antes do fim.")}, 1},
        LookCase{"IsqlThatCannotStart", "", false,
                 {kUnread + std::string("o isql não pôde ser iniciado.")}, 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(RolePrivilegesScript, ConnectsAsSysdbaThroughTheNewServerAndAsksForEachNeed) {
  testing::FirebirdFakeHost host;
  Context ctx(host);
  ctx.state.AppDir = "C:\\Kit";
  ctx.state.InstallRoot = "C:\\Program Files\\Firebird\\";
  ctx.state.ConfiguredDatabase = "C:\\Meus Dados\\V3_BANCO.FDB";
  ctx.credentials.SysdbaPassword = "it's";
  std::string given;
  host.looks.privileges = [&given](const testing::StartedTool&, const std::string& script) {
    given = script;
    return Counts(1, 0) + kEnd;
  };
  CheckRolePrivileges(ctx.tools, ctx.secret_files, ctx.state, ctx.credentials, ctx.findings);
  EXPECT_EQ(host.Actions()[1],
            "run(0): \"C:\\Program Files\\Firebird\\\\Firebird_3_0\\isql.exe\" -q -m "
            "-nodbtriggers -i C:\\Kit\\__conferencia.dat @ C:\\Kit");
  EXPECT_TRUE(given.starts_with(
      "CONNECT '127.0.0.1/3053:C:\\Meus Dados\\V3_BANCO.FDB' USER 'SYSDBA' PASSWORD 'it''s';\r\n"));
  EXPECT_EQ(given.substr(given.find("\r\n") + 2), RolePrivilegesQueries());
  // Roles only, whole-table grants only, every need of the table.
  for (const char* part : {"U.RDB$USER_TYPE = 13", "U.RDB$FIELD_NAME IS NULL", "U.RDB$OBJECT_TYPE = 0",
                           "NOT STARTING WITH 'PLG$'", "SELECT 1, 'SUBADMIN', 'S', 'SELECT', 0",
                           "SELECT 4, 'SUBADMIN', 'D', 'DELETE', 0",
                           "SELECT 5, 'USERS', 'S', 'SELECT', 1"})
    EXPECT_NE(given.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace updater
