#pragma once

// The script that recompiles an extraction on Firebird 3: it creates the empty database and
// runs the statements into it one by one, each after a marker row that numbers it. isql prints
// the marker rows and its errors in the order it ran them (`-m` puts its errors on standard
// output), so an error belongs to the statement whose marker came last before it.
//
// Markers, rather than isql's own "After line N" or "At line N": isql counts those from the end
// of the statement before (a failure on the third line of a statement that began four lines
// after the one before says "At line 5"), so with comments and blank lines between statements
// they do not name the failed one. A marker is printed by the engine, whatever the statements
// hold, and a missing last marker tells that isql stopped before the end.

#include <string>
#include <vector>

#include "rehearsal/extracted_metadata.h"

namespace updater {

/// The marker row's column: "INSTRUCAO <n>", n from 1, the statement's place in the list.
inline constexpr const char kStatementMarker[] = "INSTRUCAO";

/// The script for `isql -q -m -i`, with no database on the command line: the dialect and the
/// CREATE DATABASE of `path`, then each statement after its marker row, then a last marker
/// (statements.size() + 1). The statements run with isql's automatic commit of each DDL
/// statement: the extraction's `SET AUTODDL` statements are left out, so that a failed
/// statement takes no other with it.
std::string RecompileScript(const CreateDatabase& database, const std::string& path,
                            const std::vector<MetadataStatement>& statements);

}  // namespace updater
