/*
 * Builds the isql script as one string, keeping track of the terminator in force so that markers
 * and statements both end with the one isql expects at that point. RecompileFailures turns the
 * marker numbers back into places in the list, so it must be given the same statements in the same
 * order.
 */
#include "rehearsal/recompile_script.h"

#include "rehearsal/sql_words.h"

namespace updater {
namespace {

bool SetsAutoDdl(const MetadataStatement& statement) {
  if (statement.kind != ObjectKind::None) return false;
  SqlWords words(statement.text);
  // The && fixes the order of the two reads: the second word is taken only after the first proved
  // to be SET.
  return words.Next().Is("SET") && words.Next().Is("AUTODDL");
}

std::string Marker(std::size_t number, const std::string& terminator) {
  return "SELECT " + std::to_string(number) + " AS " + kStatementMarker + " FROM RDB$DATABASE" +
         terminator + "\n";
}

/// What goes between a statement and its terminator: a line break when its last line may end
/// in a "--" comment, which would hold the terminator too.
const char* EndOf(const std::string& text) {
  const std::size_t last_line = text.rfind('\n');
  return text.find("--", last_line == std::string::npos ? 0 : last_line) == std::string::npos
             ? ""
             : "\n";
}

}  // namespace

std::string RecompileScript(const CreateDatabase& database, const std::string& path,
                            const std::vector<MetadataStatement>& statements) {
  // LIST mode prints a marker as column name and value on one line, the form MarkerOf reads.
  std::string script = "SET SQL DIALECT " + std::to_string(database.dialect) + ";\n" +
                       database.Statement(path) + "\nSET LIST ON;\n";
  std::string terminator = ";";
  const auto use = [&](const std::string& wanted) {
    if (wanted == terminator) return;
    // The switch itself must end with the old terminator: from ";" to "^" it reads "SET TERM ^ ;".
    script += "SET TERM " + wanted + " " + terminator + "\n";
    terminator = wanted;
  };
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const MetadataStatement& statement = statements[i];
    // A skipped statement still uses up its number: with the second of three skipped, the markers
    // are 1, 3 and 4.
    if (SetsAutoDdl(statement)) continue;
    use(statement.terminator);
    script += Marker(i + 1, terminator);
    script += statement.text + EndOf(statement.text) + terminator + "\n";
  }
  use(";");
  script += Marker(statements.size() + 1, terminator);
  return script;
}

}  // namespace updater
