#include "statement_form.h"

#include <gtest/gtest.h>

namespace zuzudu {
namespace {

struct FormCase {
  const char* a;
  const char* b;
  bool same;
};

const FormCase kFormCases[] = {
    // Blanks, line breaks, comments and the case of plain words do not change a statement.
    {"CREATE INDEX IX ON T (A, B)", "create   index ix\n on t(a,b)", true},
    {"CREATE INDEX IX ON T (A)", "CREATE /* note */ INDEX IX ON T -- x\n (A)", true},
    {"CREATE INDEX IX ON T (A)", "CREATE INDEX IX ON T (A, B)", false},
    {"CREATE INDEX IX ON T (A)", "CREATE INDEX IX2 ON T (A)", false},
    // The order words as the engine reads them.
    {"CREATE INDEX IX ON T (A)", "CREATE ASC INDEX IX ON T (A)", true},
    {"CREATE INDEX IX ON T (A)", "CREATE ASCENDING INDEX IX ON T (A)", true},
    {"CREATE DESCENDING INDEX IX ON T (A)", "create desc index IX on T (A)", true},
    {"CREATE UNIQUE DESCENDING INDEX IX ON T (A)", "CREATE UNIQUE DESC INDEX IX ON T (A)", true},
    {"CREATE DESC INDEX IX ON T (A)", "CREATE INDEX IX ON T (A)", false},
    {"CREATE UNIQUE INDEX IX ON T (A)", "CREATE INDEX IX ON T (A)", false},
    // Quoted names keep their case; one in plain capitals is the plain name.
    {"CREATE INDEX \"ix\" ON T (A)", "CREATE INDEX \"IX\" ON T (A)", false},
    {"CREATE INDEX \"ix\" ON T (A)", "CREATE INDEX ix ON T (A)", false},
    {"CREATE INDEX \"IX\" ON \"T\" (\"A\")", "CREATE INDEX IX ON T (A)", true},
    {"CREATE INDEX \"My Index\" ON T (A)", "CREATE INDEX \"my index\" ON T (A)", false},
    {"CREATE INDEX \"a\"\"b\" ON T (A)", "CREATE INDEX \"a\"\"b\" ON T (A)", true},
    // Literals keep their case and blanks; an order word inside an expression stays.
    {"CREATE INDEX IX ON T COMPUTED BY (A || 'x;y')", "create index IX on T computed by (a||'x;y')", true},
    {"CREATE INDEX IX ON T COMPUTED BY (A || 'X')", "CREATE INDEX IX ON T COMPUTED BY (A || 'x')", false},
    {"CREATE INDEX IX ON T COMPUTED BY (A || 'x y')", "CREATE INDEX IX ON T COMPUTED BY (A || 'x  y')", false},
    {"CREATE INDEX IX ON T COMPUTED BY (A || 'caf\xE9')", "CREATE INDEX IX ON T COMPUTED BY (A || 'caf\xC9')", false},
    // The case of a literal or a quoted name does not spill over the other kind.
    {"ALTER INDEX \"a\" INACTIVE", "ALTER INDEX 'a' INACTIVE", false},
};

TEST(ComparisonFormTest, EqualExactlyWhenOnlyFormDiffers) {
  for (const FormCase& c : kFormCases)
    EXPECT_EQ(ComparisonForm(c.a) == ComparisonForm(c.b), c.same) << c.a << "  |  " << c.b;
}

TEST(KindOfTest, TellsIndexStatementsFromOthers) {
  const std::pair<const char*, StatementKind> cases[] = {
      {"CREATE INDEX X ON T (A)", StatementKind::CreateIndex},
      {"create unique descending index X on T (A)", StatementKind::CreateIndex},
      {"CREATE ASC INDEX X ON T (A)", StatementKind::CreateIndex},
      {"CREATE UNIQUE INDEX X ON T COMPUTED BY (UPPER(A))", StatementKind::CreateIndex},
      {"ALTER INDEX X INACTIVE", StatementKind::AlterIndex},
      {"alter index \"x y\" active", StatementKind::AlterIndex},
      {"COMMENT ON INDEX        IX IS 'o \xEDndice'", StatementKind::CommentOnIndex},
      {"comment on index \"ix a\" is null", StatementKind::CommentOnIndex},
      {"COMMENT ON TABLE T IS 'INDEX'", StatementKind::Other},
      {"SET SQL DIALECT 3", StatementKind::SqlDialect},
      {"CREATE TABLE INDEX_TABLE (A INTEGER)", StatementKind::Other},
      {"CREATE PROCEDURE P AS BEGIN CREATE INDEX X ON T (A); END", StatementKind::Other},
      {"ALTER TABLE T ADD CONSTRAINT U UNIQUE (A) USING DESC INDEX UX", StatementKind::Other},
      {"ALTER INDEX X", StatementKind::Other},
      {"DROP INDEX X", StatementKind::Other},
      {"CREATE UNIQUE TABLE", StatementKind::Other},
  };
  for (const auto& [statement, kind] : cases)
    EXPECT_EQ(KindOf(Tokenize(statement)), kind) << statement;
}

}  // namespace
}  // namespace zuzudu
