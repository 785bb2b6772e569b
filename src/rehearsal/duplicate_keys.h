#pragma once

// How many keys of a unique index repeat, asked of the database when the index could not be
// built. Firebird 3 names one repeated key in its error; Firebird 2.1 names none, so the count
// comes from the database in two isql runs: the first reads the index's table and columns
// (RDB$INDICES, RDB$INDEX_SEGMENTS), the second counts the key values held by more than one row
// through a derived table (`SELECT COUNT(*) FROM (SELECT k1, k2 FROM T GROUP BY k1, k2 HAVING
// COUNT(*) > 1)`, which 2.1 has). Once the index-removal script has dropped the index, only the
// database it was copied from still holds it (inactive): the key is read there, the count on
// either. The queries come without the CONNECT; the count quotes the names, so its script sets
// `SQL DIALECT 3` before it connects (a dialect-1 database then takes them too; EXECUTE
// STATEMENT would run in the database's dialect and refuse them there).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

/// The key of an index: its table and its columns, in the index's order.
struct IndexKey {
  std::string table;
  std::vector<std::string> columns;
};

/// The query for the index's table and columns, for isql without headings.
std::string IndexKeyQuery(const std::string& index);
/// The key isql's answer gives; nothing when a statement failed, when the index was not found
/// or when it has no columns (an index on an expression).
std::optional<IndexKey> ReadIndexKey(std::string_view output);

/// The query counting the key values that more than one row holds. A key whose columns are all
/// NULL repeats freely in a unique index and is left out.
std::string DuplicateKeyCountQuery(const IndexKey& key);
/// The count isql's answer gives; nothing when the statement failed or gave no count.
std::optional<std::uint64_t> ReadDuplicateKeyCount(std::string_view output);

}  // namespace updater
