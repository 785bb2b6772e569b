#include "firebird/tool_outcomes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_host.h"

namespace updater {
namespace {

using Strings = std::vector<std::string>;

TEST(ToolOutcomes, FailedStatementsAreReadAsIsqlPrintsThem) {
  struct Case {
    const char* what;
    std::string output;
    Strings statements;
  };
  // A message is joined into one line with spaces, whether its lines end in CRLF, LF or a bare CR.
  // In the third case the doubled CR is a blank line, so "Rolling back work." stays out of the
  // second message.
  const Case cases[] = {
      {"nothing failed", "\r\nDatabase: x\r\n", {}},
      {"one failure, closed by isql's line number",
       "Statement failed, SQLSTATE = 42000\r\nunsuccessful metadata update\r\n"
       "-CREATE ROLE SUBADMIN failed\r\n-SQL role SUBADMIN already exists\r\n"
       "After line 0 in file C:\\Kit\\__temp.dat\r\n",
       {"Statement failed, SQLSTATE = 42000 unsuccessful metadata update -CREATE ROLE SUBADMIN "
        "failed -SQL role SUBADMIN already exists"}},
      {"two in a row, closed by the next one and by a blank line",
       "Statement failed, SQLSTATE = 42S02\nDynamic SQL Error\n-Table unknown\n"
       "Statement failed, SQLSTATE = 23000\rviolation of PRIMARY or UNIQUE KEY constraint\r\r"
       "Rolling back work.\r",
       {"Statement failed, SQLSTATE = 42S02 Dynamic SQL Error -Table unknown",
        "Statement failed, SQLSTATE = 23000 violation of PRIMARY or UNIQUE KEY constraint"}},
      {"the end of the output closes it", "Statement failed, SQLSTATE = 08006\r\nUnable to complete",
       {"Statement failed, SQLSTATE = 08006 Unable to complete"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FailedStatements(c.output), c.statements) << c.what;
}

TEST(ToolOutcomes, AnIsqlRunHasFailedByItsStatementsOrElseByItsStatus) {
  ToolRun run;
  run.outcome = {true, 0};
  EXPECT_TRUE(IsqlProblems(run).empty());
  run.outcome = {true, 1};
  EXPECT_EQ(IsqlProblems(run), Strings{"o isql terminou com o código 1."});
  // The exit code is still 1 here, yet the status line gives way to the statement, which says
  // more; the two are not reported together.
  run.output = "Statement failed, SQLSTATE = 42000\r\n-Token unknown\r\n";
  EXPECT_EQ(IsqlProblems(run), Strings{"Statement failed, SQLSTATE = 42000 -Token unknown"});
  run.outcome = {true, 0};  // isql goes on after a failed statement and may end with 0
  EXPECT_EQ(IsqlProblems(run), Strings{"Statement failed, SQLSTATE = 42000 -Token unknown"});
  // Resetting the whole run also drops the output left from above, which would otherwise still
  // hold a failed statement.
  run = ToolRun{};
  EXPECT_EQ(IsqlProblems(run), Strings{"o isql não pôde ser iniciado."});
}

TEST(ToolOutcomes, WarningsAreCountedAndDetailsAreNot) {
  testing::FakeHost host;
  RunLog log(host);
  RunFindings findings;
  log.Begin();
  Warn(log, findings, "Criando os novos Domains", "o isql terminou com o código 1.");
  LogDetail(log, "Criando o SYSDBA", "Statement failed, SQLSTATE = 23000 violation");
  EXPECT_EQ(log.Entries(),
            (Strings{"09/03/2021 14:05:07 Aviso: Criando os novos Domains: o isql terminou com o "
                     "código 1.",
                     "09/03/2021 14:05:07 Detalhe: Criando o SYSDBA: Statement failed, SQLSTATE "
                     "= 23000 violation"}));
  EXPECT_EQ(findings.warnings, 1);
}

}  // namespace
}  // namespace updater
