/*
 * Checks the query that lists objects stored without source, and the reading of its answer. The
 * answer closes with a row whose TIPO is FIM, which is how a whole answer is told from one cut
 * short. The recorded answer is evidence only for the query that produced it, so the first test
 * compares the two texts.
 */
#include "rehearsal/missing_sources.h"

#include <gtest/gtest.h>

#include <string>

#include "gbak_fixtures.h"
#include "recompile_fixtures.h"

namespace updater {
namespace {

using testing::RehearsalFixture;

TEST(MissingSources, TheFixtureAnsweredTheQueryTheProgramAsks) {
  EXPECT_EQ(MissingSourcesQuery(), RehearsalFixture("missing_sources_query.sql"));
}

TEST(MissingSources, TheObjectsWithoutASourceAreNamedOnOneLine) {
  const std::string output = RehearsalFixture("missing_sources_output.txt");
  for (const std::string& text : {output, testing::WithCrLf(output)}) {
    const MissingSources found = ReadMissingSources(text);
    EXPECT_TRUE(found.answered);
    EXPECT_EQ(MissingSourcesSentence(found.objects),
              "3 objeto(s) sem o código-fonte no banco, que o Firebird 3 não pode recompilar: o "
              "procedimento SP_CIDADES, o gatilho TG_CONTA_BI, a visão V_SALDO_ALTO.");
  }
}

TEST(MissingSources, AnAnswerThatDidNotComeWholeIsNone) {
  const std::string output = RehearsalFixture("missing_sources_output.txt");
  const struct {
    const char* what;
    std::string output;
    // Empty for the cut answer, which carries no message of its own. A failure of isql is expected
    // with its lines joined by spaces.
    const char* error;
  } cases[] = {
      {"cut before its last row",
       output.substr(0, output.find("TIPO                            V")), ""},
      {"isql's failure",
       "Statement failed, SQLSTATE = 08001\nI/O error during \"open\" operation for file "
       "\"C:\\E\\X.FDB\"\n-Error while trying to open file\n",
       "Statement failed, SQLSTATE = 08001 I/O error during \"open\" operation for file "
       "\"C:\\E\\X.FDB\" -Error while trying to open file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MissingSources found = ReadMissingSources(c.output);
    EXPECT_FALSE(found.answered);
    EXPECT_EQ(found.error, c.error);
  }
  // The closing row alone is a whole answer with no objects in it, and then there is nothing to
  // say.
  EXPECT_TRUE(ReadMissingSources("\nTIPO                            FIM\n\n").answered);
  EXPECT_EQ(MissingSourcesSentence({}), "");
}

}  // namespace
}  // namespace updater
