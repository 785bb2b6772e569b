/*
 * Writes the isql queries that find an index's key and count its repeated values, and reads their
 * answers back from plain text. A caller runs the first query, turns its answer into an IndexKey,
 * builds the second query from that key and reads the count. Nothing here runs isql or keeps state
 * between the calls. The rows asked for open with a marker word, by which the readers pick them
 * out of the rest of the output, and a reader gives nothing rather than a partial result.
 */
#include "rehearsal/duplicate_keys.h"

#include <cstddef>

#include "firebird/tool_outcomes.h"
#include "text/sql_text.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

// The markers that open the rows of the answers.
constexpr std::string_view kTableRow = "CHAVE_TABELA";
constexpr std::string_view kColumnRow = "CHAVE_COLUNA";
constexpr std::string_view kCountRow = "CHAVES_REPETIDAS";

/// A name between double quotes, each double quote inside doubled: any name, as the database
/// keeps it.
std::string QuotedName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

/// The rows of isql's answer that begin with `marker`, each as what follows the marker, trimmed
/// (a name keeps its inner blanks); none when a statement failed.
std::optional<std::vector<std::string>> MarkedRows(std::string_view output,
                                                   std::string_view marker) {
  if (!FailedStatements(output).empty()) return std::nullopt;
  TextLines lines;
  lines.SetText(std::string(output));
  std::vector<std::string> rows;
  for (const std::string& line : lines.lines()) {
    const std::string text = Trim(line);
    // The size test comes first so that the index after the marker is in range. The blank required
    // there keeps a longer word that merely starts with the marker from counting as a row.
    if (text.size() > marker.size() && text.starts_with(marker) &&
        IsTrimmed(text[marker.size()]))
      rows.push_back(Trim(text.substr(marker.size())));
  }
  return rows;
}

}  // namespace

std::string IndexKeyQuery(const std::string& index) {
  const std::string name = SqlLiteral(index);
  return "SET HEADING OFF;\r\n"
         "SELECT '" + std::string(kTableRow) + "', RDB$RELATION_NAME FROM RDB$INDICES "
         "WHERE RDB$INDEX_NAME = " + name + ";\r\n"
         "SELECT '" + std::string(kColumnRow) + "', RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS "
         "WHERE RDB$INDEX_NAME = " + name + " ORDER BY RDB$FIELD_POSITION;\r\n";
}

std::optional<IndexKey> ReadIndexKey(std::string_view output) {
  const std::optional<std::vector<std::string>> tables = MarkedRows(output, kTableRow);
  const std::optional<std::vector<std::string>> columns = MarkedRows(output, kColumnRow);
  // An index belongs to one table, so any other number of table rows means the answer cannot be
  // used.
  if (!tables || tables->size() != 1 || !columns || columns->empty()) return std::nullopt;
  return IndexKey{tables->front(), *columns};
}

// For table T and columns A and B the inner query groups by "A", "B" where either is not NULL.
// Keys are counted, not rows: the values 5, 5, 5, 7, 7, 9 give 2. The key must have at least one
// column, as ReadIndexKey ensures.
std::string DuplicateKeyCountQuery(const IndexKey& key) {
  std::string columns, any_set;
  for (const std::string& column : key.columns) {
    if (!columns.empty()) {
      columns += ", ";
      any_set += " OR ";
    }
    columns += QuotedName(column);
    any_set += QuotedName(column) + " IS NOT NULL";
  }
  return "SET HEADING OFF;\r\n"
         "SELECT '" + std::string(kCountRow) + "', COUNT(*) FROM (SELECT " + columns + " FROM " +
         QuotedName(key.table) + " WHERE " + any_set + " GROUP BY " + columns +
         " HAVING COUNT(*) > 1) REPETIDAS;\r\n";
}

std::optional<std::uint64_t> ReadDuplicateKeyCount(std::string_view output) {
  const std::optional<std::vector<std::string>> rows = MarkedRows(output, kCountRow);
  if (!rows || rows->size() != 1) return std::nullopt;
  const std::string& digits = rows->front();
  // stoull alone would accept a sign or stop quietly at the first other character, so only plain
  // digits get through.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  // Digits too many for 64 bits make stoull throw, and this too becomes "no count".
  try {
    return std::stoull(digits);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace updater
