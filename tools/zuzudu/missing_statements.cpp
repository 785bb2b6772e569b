/*
 * Counts statements by comparison form to find those the original holds more often, and passes
 * them on as the original wrote them.
 */
#include "missing_statements.h"

#include <map>
#include <string>

#include "statement_form.h"

namespace zuzudu {

MissingStatements FindMissingStatements(const std::vector<Statement>& original,
                                        const std::vector<Statement>& modified) {
  std::map<std::string, int> in_modified;
  for (const Statement& statement : modified) ++in_modified[ComparisonForm(statement.text)];

  MissingStatements missing;
  std::map<std::string, int> seen_in_original;
  for (const Statement& statement : original) {
    StatementKind kind = KindOf(Tokenize(statement.text));
    // Taken before the comparison, so the dialect is found even when both scripts hold it.
    if (kind == StatementKind::SqlDialect && missing.sql_dialect.text.empty())
      missing.sql_dialect = statement;

    std::string form = ComparisonForm(statement.text);
    int occurrence = ++seen_in_original[form];
    // Held twice in the original and once in the modified script: 1 <= 1 is skipped, 2 is missing.
    // An absent form counts as 0.
    if (occurrence <= in_modified[form]) continue;
    if (kind == StatementKind::CreateIndex || kind == StatementKind::AlterIndex ||
        kind == StatementKind::CommentOnIndex)
      missing.index_statements.push_back(statement);
    else
      missing.other_statements.push_back(statement);
  }
  return missing;
}

}  // namespace zuzudu
