#include "rehearsal/duplicate_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rehearsal_fixtures.h"

namespace updater {
namespace {

using testing::RehearsalFixture;
using Columns = std::vector<std::string>;

// The answers kept beside these queries are what isql gave for them: a query that changes needs
// its answer made again (make_error_fixtures.sh).
TEST(DuplicateKeys, TheQueriesAreTheOnesWhoseAnswersAreKept) {
  EXPECT_EQ(IndexKeyQuery("UQ_CONTA_DOC"), RehearsalFixture("index_key_query.sql"));
  EXPECT_EQ(IndexKeyQuery("UQ_CONTA_DOC_SERIE"), RehearsalFixture("index_key_two_columns_query.sql"));
  EXPECT_EQ(IndexKeyQuery("UQ_NENHUM"), RehearsalFixture("index_key_unknown_query.sql"));
  EXPECT_EQ(DuplicateKeyCountQuery({"CONTA", {"DOC"}}), RehearsalFixture("duplicate_count_query.sql"));
  EXPECT_EQ(DuplicateKeyCountQuery({"CONTA", {"DOC", "SERIE"}}),
            RehearsalFixture("duplicate_count_two_columns_query.sql"));
}

TEST(DuplicateKeys, ReadsTheIndexKeyFromIsqlsAnswer) {
  const struct {
    const char* answer;
    std::optional<IndexKey> key;
  } cases[] = {
      {"index_key_answer.txt", IndexKey{"CONTA", {"DOC"}}},
      {"index_key_two_columns_answer.txt", IndexKey{"CONTA", {"DOC", "SERIE"}}},
      {"index_key_unknown_answer.txt", std::nullopt},  // no such index
      {"isql_token_unknown.txt", std::nullopt},        // a statement failed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::optional<IndexKey> key = ReadIndexKey(RehearsalFixture(c.answer));
    ASSERT_EQ(key.has_value(), c.key.has_value());
    if (!key) continue;
    EXPECT_EQ(key->table, c.key->table);
    EXPECT_EQ(key->columns, c.key->columns);
  }
}

// The sample holds 123 and 456 twice each and NULL twice; with SERIE, (123, 1) and (456, NULL)
// twice each and (NULL, NULL) twice, which a unique index admits: 2 repeated keys either way,
// where a count of the NULL keys too would give 3.
TEST(DuplicateKeys, CountsTheRepeatedKeysButNotTheNullOnes) {
  EXPECT_EQ(ReadDuplicateKeyCount(RehearsalFixture("duplicate_count_answer.txt")), 2u);
  EXPECT_EQ(ReadDuplicateKeyCount(RehearsalFixture("duplicate_count_two_columns_answer.txt")), 2u);
  EXPECT_EQ(ReadDuplicateKeyCount(RehearsalFixture("isql_token_unknown.txt")), std::nullopt);
  EXPECT_EQ(ReadDuplicateKeyCount(""), std::nullopt);
}

TEST(DuplicateKeys, QuotesAnyNameAsTheDatabaseKeepsIt) {
  const std::string query = DuplicateKeyCountQuery({"Conta \"Nova\"", {"Número"}});
  EXPECT_NE(query.find("SELECT \"Número\" FROM \"Conta \"\"Nova\"\"\" WHERE"), std::string::npos)
      << query;
}

}  // namespace
}  // namespace updater
