#pragma once

// Names that Firebird 3 reserves but Firebird 2.1 did not: a table, column, procedure or
// variable of that name restores, but Firebird 3 refuses it unquoted in new SQL, and a
// procedure, trigger or view whose source writes it unquoted does not compile again.

#include <string>
#include <string_view>
#include <vector>

namespace updater {

/// True when `name`, as the system tables store it (upper case unless it was created quoted,
/// padded with trailing blanks), is one of those words. The match is exact: a name stored in
/// lower case was created quoted and is written quoted anyway.
bool IsNewlyReserved(std::string_view name);

/// The words of the table that a procedure, trigger or view source (RDB$PROCEDURE_SOURCE and
/// the like) writes as names, each once, in the order of their first use, spelled as in the
/// table. Words in string literals and comments do not count; unquoted words match in any
/// case, double-quoted ones only exactly.
std::vector<std::string> ReservedWordUses(std::string_view psql_source);

}  // namespace updater
