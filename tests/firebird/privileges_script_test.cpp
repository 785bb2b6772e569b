#include "firebird/privileges_script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "firebird/tool_outcomes.h"

namespace updater {
namespace {

using Strings = std::vector<std::string>;

// What Firebird 3's isql prints for the failures of the script, as FailedStatements joins them.
std::string Failed(const std::string& lines) {
  const Strings statements =
      FailedStatements("Statement failed, SQLSTATE = 42000\r\n" + lines + "After line 1 in file x\r\n");
  return statements.empty() ? "" : statements.front();
}
const std::string kRoleExists =
    Failed("unsuccessful metadata update\r\n-CREATE ROLE USERS failed\r\n"
           "-SQL role USERS already exists\r\n");
const std::string kUserExists =
    Failed("add record error\r\n-violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on "
           "table \"PLG$SRP\"\r\n-Problematic key value is (\"PLG$USER_NAME\" = 'VGUSERSAUDE')\r\n");
const std::string kSysdbaOfOption1 = Failed("record not found for user: SYSDBA\r\n");
std::string Unknown(const std::string& procedure) {
  return Failed("Dynamic SQL Error\r\n-SQL error code = -204\r\n-Procedure unknown\r\n-" +
                procedure + "\r\n");
}
// A failure inside the procedure, and one inside the procedure it calls.
const std::string kInsideAll =
    Failed("exception 1\r\n-E_PRIVILEGIO_INVALIDO\r\n-Papel inexistente: X\r\n"
           "-At procedure 'SP_ROLES_ALL_PRIVILEGES' line: 5, col: 3\r\n");
const std::string kNested =
    Failed("unsuccessful metadata update\r\n-GRANT failed\r\n-At procedure 'SP_ROLES_PRIVILEGES' "
           "line: 40, col: 5\r\nAt procedure 'SP_ROLES_ALL_PRIVILEGES' line: 3, col: 3\r\n");
const std::string kRoleMissing =
    Failed("unsuccessful metadata update\r\n-GRANT failed\r\n-SQL role SUBADMIN does not exist\r\n");
const std::string kGrantRefused =
    Failed("unsuccessful metadata update\r\n-GRANT failed\r\n-no permission\r\n");

const std::string kRevokeSubadmin = "EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'SUBADMIN')";
const std::string kRevokeUsers = "EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'USERS')";
const std::string kTablesToUsers =
    "EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'TABLES', 'SELECT', 'USERS', 'N')";
const std::string kAllToSubadmin = "EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('GRANT', 'SUBADMIN', 'N')";

struct FailuresCase {
  const char* name;
  Strings failures;
  Strings harmless;
  std::string privileges_not_given;
};
void PrintTo(const FailuresCase& c, std::ostream* os) { *os << c.name; }

class PrivilegesScriptFailuresTest : public ::testing::TestWithParam<FailuresCase> {};

TEST_P(PrivilegesScriptFailuresTest, TellsTheHarmlessFromTheStatementsThatGivePrivileges) {
  const FailuresCase& c = GetParam();
  const PrivilegesScriptFailures read = ReadPrivilegesScriptFailures(c.failures);
  EXPECT_EQ(read.harmless, c.harmless);
  EXPECT_EQ(read.privileges_not_given, c.privileges_not_given);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrivilegesScriptFailuresTest,
    ::testing::Values(
        FailuresCase{"None", {}, {}, ""},
        FailuresCase{"ARoleAUserAndTheSysdbaOfOption1AreHarmless",
                     {kRoleExists, kUserExists, kSysdbaOfOption1},
                     {kRoleExists, kUserExists, kSysdbaOfOption1}, ""},
        FailuresCase{"TheRunsOwnProblemIsHarmless", {"o isql terminou com o código 1."},
                     {"o isql terminou com o código 1."}, ""},
        // Every call of the missing procedure fails: the first is the first call.
        FailuresCase{"AMissingProcedureNamesItsFirstCall",
                     {kRoleExists, Unknown("SP_ROLES_ALL_PRIVILEGES"),
                      Unknown("SP_ROLES_ALL_PRIVILEGES"), Unknown("SP_ROLES_ALL_PRIVILEGES")},
                     {kRoleExists},
                     kRevokeSubadmin + ": " + Unknown("SP_ROLES_ALL_PRIVILEGES")},
        FailuresCase{"TheOtherMissingProcedure",
                     {Unknown("SP_ROLES_PRIVILEGES"), Unknown("SP_ROLES_PRIVILEGES"), kSysdbaOfOption1},
                     {kSysdbaOfOption1},
                     kTablesToUsers + ": " + Unknown("SP_ROLES_PRIVILEGES")},
        // One of three calls failed: isql does not say which, so each it can be is named.
        FailuresCase{"OneCallOfThreeNamesThemAll", {kInsideAll}, {},
                     kRevokeSubadmin + " ou " + kRevokeUsers + " ou " + kAllToSubadmin + ": " +
                         kInsideAll},
        FailuresCase{"TwoCallsOfThreeTheFirstIsOneOfTheFirstTwo", {kInsideAll, kInsideAll}, {},
                     kRevokeSubadmin + " ou " + kRevokeUsers + ": " + kInsideAll},
        // Firebird lists the procedure a statement called last.
        FailuresCase{"ANestedFailureIsTheOuterProceduresCall",
                     {kNested, kNested, kNested}, {}, kRevokeSubadmin + ": " + kNested},
        FailuresCase{"ARefusedRoleGrantNamesTheRole", {kRoleMissing, Unknown("SP_ROLES_PRIVILEGES")},
                     {}, "GRANT SUBADMIN TO VGSUBADMINSAUDE: " + kRoleMissing},
        FailuresCase{"ARefusedRoleGrantNamingNoneCanBeAny", {kGrantRefused}, {},
                     "GRANT RDB$ADMIN TO VIRORODIRIVO ou GRANT SUBADMIN TO VGSUBADMINSAUDE ou "
                     "GRANT USERS TO VGUSERSAUDE: " + kGrantRefused},
        FailuresCase{"ANameInsideALongerOneIsNotTheProcedure",
                     {Unknown("SP_ROLES_PRIVILEGES_2")}, {Unknown("SP_ROLES_PRIVILEGES_2")}, ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace updater
