#include "rehearsal/recompile_script.h"

#include <gtest/gtest.h>

#include <string>

#include "recompile_fixtures.h"

namespace updater {
namespace {

using testing::RehearsalFixture;

// The fixtures' isql ran the script the program writes; if this fails, the script changed and
// the fixtures must be made again (tests/rehearsal/fixtures/make_recompile_fixtures.sh).
TEST(RecompileScript, TheFixturesRanTheScriptTheProgramWrites) {
  const std::string extracted = RehearsalFixture("extraction_not_compiling.sql");
  EXPECT_EQ(RecompileScript(*CreateDatabaseOf(extracted), testing::kFixtureRecompileDatabase,
                            MetadataStatements(extracted)),
            RehearsalFixture("recompile_script.sql"));
}

TEST(RecompileScript, EachStatementAfterItsMarkerWithItsOwnTerminator) {
  const CreateDatabase database{1, 4096, "NONE"};
  const std::vector<MetadataStatement> statements = MetadataStatements(
      "SET AUTODDL OFF;\n"
      "CREATE TABLE T (A INTEGER);\n"
      "SET TERM ^ ;\n"
      "CREATE PROCEDURE P AS BEGIN EXIT; END -- the end; ^\n"  // a comment holds that one
      "^\n"
      "SET TERM ; ^\n");
  EXPECT_EQ(RecompileScript(database, "C:\\E\\R.FDB", statements),
            "SET SQL DIALECT 1;\n"
            "CREATE DATABASE 'C:\\E\\R.FDB' PAGE_SIZE 4096 DEFAULT CHARACTER SET NONE;\n"
            "SET LIST ON;\n"
            "SELECT 2 AS INSTRUCAO FROM RDB$DATABASE;\n"
            "CREATE TABLE T (A INTEGER);\n"
            "SET TERM ^ ;\n"
            "SELECT 3 AS INSTRUCAO FROM RDB$DATABASE^\n"
            "CREATE PROCEDURE P AS BEGIN EXIT; END -- the end; ^\n"
            "^\n"
            "SET TERM ; ^\n"
            "SELECT 4 AS INSTRUCAO FROM RDB$DATABASE;\n");
}

}  // namespace
}  // namespace updater
