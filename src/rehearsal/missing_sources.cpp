/*
 * Builds the isql script that lists objects without source, reads its list-mode answer back and
 * words the result as one Portuguese sentence. Each object arrives as a TIPO line followed by a
 * NOME line, so the reader carries the kind from one line to the next. The aliases and literals in
 * the queries must stay equal to the constants the reader compares with.
 */
#include "rehearsal/missing_sources.h"

#include "firebird/tool_outcomes.h"
#include "rehearsal/object_phrases.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

constexpr std::string_view kKindLabel = "TIPO";
constexpr std::string_view kNameLabel = "NOME";
constexpr std::string_view kEndRow = "FIM";

struct KindCode {
  std::string_view code;
  ObjectKind kind;
};
constexpr KindCode kKindCodes[] = {
    {"P", ObjectKind::Procedure}, {"G", ObjectKind::Trigger}, {"V", ObjectKind::View}};

// Firebird 3's own columns: a procedure or trigger of an external engine has no source either,
// and neither has a packaged procedure, whose code is its package's; a copy restored from 2.1
// holds none of them.
constexpr const char kQueries[] =
    "SET LIST ON;\n"
    "SELECT 'P' AS TIPO, RDB$PROCEDURE_NAME AS NOME FROM RDB$PROCEDURES "
    "WHERE RDB$PROCEDURE_SOURCE IS NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
    "AND RDB$PACKAGE_NAME IS NULL AND RDB$ENGINE_NAME IS NULL;\n"
    "SELECT 'G' AS TIPO, RDB$TRIGGER_NAME AS NOME FROM RDB$TRIGGERS "
    "WHERE RDB$TRIGGER_SOURCE IS NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
    "AND RDB$ENGINE_NAME IS NULL;\n"
    "SELECT 'V' AS TIPO, RDB$RELATION_NAME AS NOME FROM RDB$RELATIONS "
    "WHERE RDB$VIEW_BLR IS NOT NULL AND RDB$VIEW_SOURCE IS NULL "
    "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0;\n"
    "SELECT 'FIM' AS TIPO FROM RDB$DATABASE;\n";

/// The value of a "LABEL   value" line of isql's list mode, or nothing for another label.
std::optional<std::string> ValueOf(const std::string& line, std::string_view label) {
  // The space after the label is required: "TIPO   P" gives "P", while "TIPOS P" or a bare "TIPO"
  // gives nothing.
  if (!line.starts_with(label) || line.size() == label.size() || line[label.size()] != ' ')
    return std::nullopt;
  return Trim(line.substr(label.size()));
}

}  // namespace

std::string MissingSourcesQuery() { return kQueries; }

MissingSources ReadMissingSources(std::string_view output) {
  TextLines text;
  text.SetText(std::string(output));
  MissingSources found;
  ObjectKind kind = ObjectKind::None;
  for (const std::string& line : text.lines()) {
    if (const std::optional<std::string> code = ValueOf(line, kKindLabel)) {
      // An unknown code, and the closing FIM row, leave the kind at None, so a name after them is
      // not recorded.
      kind = ObjectKind::None;
      if (*code == kEndRow) found.answered = true;
      for (const KindCode& known : kKindCodes)
        if (*code == known.code) kind = known.kind;
    } else if (const std::optional<std::string> name = ValueOf(line, kNameLabel)) {
      if (kind != ObjectKind::None) found.objects.push_back({kind, *name});
      // Cleared once used, so a second NOME line without its own TIPO adds nothing.
      kind = ObjectKind::None;
    }
  }
  const std::vector<std::string> failed = FailedStatements(output);
  if (!failed.empty()) {
    // The FIM row can still be printed after an earlier SELECT failed, so a failed statement
    // overrides it. Objects already read stay in the list, which may then be partial; only the
    // first failure is kept.
    found.answered = false;
    found.error = failed.front();
  }
  return found;
}

std::string MissingSourcesSentence(const std::vector<SourcelessObject>& objects) {
  if (objects.empty()) return "";
  std::string sentence = std::to_string(objects.size()) +
                         " objeto(s) sem o código-fonte no banco, que o Firebird 3 não pode "
                         "recompilar: ";
  for (std::size_t i = 0; i < objects.size(); ++i)
    sentence += (i ? ", " : "") + ObjectPhrase(objects[i].kind, objects[i].name);
  return sentence + ".";
}

}  // namespace updater
