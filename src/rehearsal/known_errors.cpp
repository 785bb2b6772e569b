#include "rehearsal/known_errors.h"

#include <cstddef>
#include <vector>

#include "firebird/tool_outcomes.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

// --- The tools' words ---------------------------------------------------------------------------

constexpr std::string_view kGbakPrefix = "gbak:";
constexpr std::string_view kGbakError = "ERROR:";  // "gbak: ERROR:" and, indented, its details
constexpr std::string_view kIsqlAtLine = "At line ";

constexpr std::string_view kDuplicateValue = "attempt to store duplicate value";
constexpr std::string_view kInUniqueIndex = "unique index \"";
constexpr std::string_view kProblematicKey = "Problematic key value is ";
constexpr std::string_view kValidationError = "validation error for column ";
constexpr std::string_view kNullValue = ", value \"*** null ***\"";
constexpr std::string_view kQualifiedColumn = "\".\"";  // Firebird 3: "TABLE"."COLUMN"
constexpr std::string_view kMalformedString = "Malformed string";
constexpr std::string_view kCannotTransliterate =
    "Cannot transliterate character between character sets";
constexpr std::string_view kBlr = "BLR";

// --- The sentences ------------------------------------------------------------------------------

constexpr const char kRemoveIndicesScript[] = "ScriptRemovendoIndices.sql";
constexpr const char kFixDuplicates[] =
    ": apague ou corrija as linhas repetidas no banco de dados original";
constexpr const char kOrLeaveTheIndex[] = ", ou deixe o índice fora do ";
constexpr const char kNullColumn[] =
    " é NOT NULL, mas há registros com NULL nela: preencha-a nesses registros no banco de dados "
    "original ou retire dela o NOT NULL.";
constexpr const char kUnadmittedText[] = "Há um texto que o conjunto de caracteres não admite";
constexpr const char kFixText[] = ": corrija-o no banco de dados original.";
constexpr const char kRejectedCode[] = "O código compilado (BLR) ";
constexpr const char kFixCode[] =
    ": recompile ou remova esse objeto no banco de dados original.";

/// One error in the tool's words: gbak's error line and its indented details, or isql's failed
/// statement from its "Statement failed" line on. Each line trimmed, without gbak's prefixes.
using ErrorLines = std::vector<std::string>;

/// A line as the known cases read it: without the "-" that opens isql's detail lines.
std::string Plain(const std::string& line) {
  return line.starts_with('-') ? Trim(line.substr(1)) : line;
}

std::string Joined(const ErrorLines& lines, const char* separator) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : separator) + line;
  return text;
}

/// gbak's errors, and in `progress` what it was restoring when the first came.
std::vector<ErrorLines> GbakErrors(const TextLines& lines, RestoreProgress& progress) {
  std::vector<ErrorLines> errors;
  for (const std::string& line : lines.lines()) {
    const std::string text = Trim(line);
    if (!text.starts_with(kGbakPrefix)) continue;
    const std::string after = Trim(text.substr(kGbakPrefix.size()));
    if (!after.starts_with(kGbakError)) {
      if (errors.empty()) progress.Take(text);
      continue;
    }
    const std::string detail = after.substr(kGbakError.size());
    const bool indented = !detail.empty() && IsTrimmed(detail.front());
    if (!indented || errors.empty()) errors.emplace_back();
    errors.back().push_back(Trim(detail));
  }
  return errors;
}

/// isql's failed statements, each from its "Statement failed" line to the blank line, the next
/// failed statement or the line that says where in the script it was: "After line N in file X"
/// for a statement that failed as it ran, "At line N in file X" for one isql could not prepare.
std::vector<ErrorLines> IsqlErrors(const TextLines& lines) {
  std::vector<ErrorLines> errors;
  bool inside = false;
  for (const std::string& line : lines.lines()) {
    const std::string text = Trim(line);
    const bool starts = text.starts_with(kIsqlStatementFailed);
    if (starts || text.empty() || text.starts_with(kIsqlAfterLine) ||
        text.starts_with(kIsqlAtLine))
      inside = false;
    if (starts) {
      errors.emplace_back();
      inside = true;
    }
    if (inside) errors.back().push_back(text);
  }
  return errors;
}

/// The last line that is not blank: the words of a tool whose output holds no error of a form
/// known here ("Use CONNECT or CREATE DATABASE to specify a database").
std::string LastWords(const TextLines& lines) {
  for (auto line = lines.lines().rbegin(); line != lines.lines().rend(); ++line)
    if (!IsBlank(*line)) return Trim(*line);
  return "";
}

/// Repeated keys of a unique index, from its error's lines; false for another error.
bool ReadDuplicateKey(const ErrorLines& error, ToolError& read) {
  for (const std::string& raw : error) {
    const std::string line = Plain(raw);
    const std::size_t index = line.find(kInUniqueIndex);
    const std::size_t end = line.rfind('"');
    if (line.starts_with(kDuplicateValue) && index != std::string::npos) {
      const std::size_t begin = index + kInUniqueIndex.size();
      if (end <= begin) return false;
      read.known = KnownError::DuplicateKey;
      read.index = line.substr(begin, end - begin);
      read.words = line;
    }
    if (read.known == KnownError::DuplicateKey && line.starts_with(kProblematicKey))
      read.key = Trim(line.substr(kProblematicKey.size()));
  }
  return read.known == KnownError::DuplicateKey;
}

/// A NULL in a NOT NULL column, from gbak's error line; false for another error.
bool ReadNullColumn(const std::string& line, const RestoreProgress& progress, ToolError& read) {
  if (!line.starts_with(kValidationError) || !line.ends_with(kNullValue)) return false;
  std::string column =
      line.substr(kValidationError.size(),
                  line.size() - kValidationError.size() - kNullValue.size());
  const std::size_t dot = column.find(kQualifiedColumn);
  if (dot != std::string::npos) {
    read.table = column.substr(0, dot);
    column = column.substr(dot + kQualifiedColumn.size());
  } else if (progress.last().kind == ObjectKind::TableData ||
             progress.last().kind == ObjectKind::Table) {
    read.table = progress.last().name;
  }
  const auto unquoted = [](std::string name) {
    if (name.starts_with('"')) name.erase(0, 1);
    if (name.ends_with('"')) name.pop_back();
    return name;
  };
  read.known = KnownError::NullInNotNullColumn;
  read.table = unquoted(read.table);
  read.column = unquoted(column);
  read.words = line;
  return true;
}

/// The known case of gbak's first error; false for another error.
bool ReadGbakError(const ErrorLines& error, const RestoreProgress& progress, ToolError& read) {
  if (ReadDuplicateKey(error, read)) return true;
  for (const std::string& line : error) {
    if (ReadNullColumn(line, progress, read)) return true;
    if (line == kMalformedString || line.find(kCannotTransliterate) != std::string::npos) {
      read.known = KnownError::MalformedString;
      read.object = progress.last();
      read.words = line;
      return true;
    }
    if (line.find(kBlr) != std::string::npos) {
      read.known = KnownError::RejectedCode;
      read.object = progress.last_code();
      read.words = Joined(error, "; ");
      return true;
    }
  }
  return false;
}

std::string ToolName(FailedTool tool) {
  switch (tool) {
    case FailedTool::Gbak: return "O gbak";
    case FailedTool::Isql: return "O isql";
    case FailedTool::Unknown: break;
  }
  return "A ferramenta";
}

std::string DuplicateKeySentence(const ToolError& error, const std::optional<IndexKey>& index_key,
                                 std::optional<std::uint64_t> repeated_keys) {
  std::string sentence = "O índice único " + error.index;
  if (index_key && !index_key->columns.empty()) {
    std::string columns;
    for (const std::string& column : index_key->columns)
      columns += (columns.empty() ? "" : ", ") + index_key->table + "." + column;
    sentence += " (" + columns + ")";
  }
  // A count of none says only that this database holds no repetition now: the index's own
  // error stands.
  if (repeated_keys && *repeated_keys > 0)
    sentence += " tem " + std::to_string(*repeated_keys) + " chave(s) repetida(s)";
  else
    sentence += " tem chaves repetidas";
  if (!error.key.empty()) sentence += ", como " + error.key;
  sentence += kFixDuplicates;
  // The index script re-creates what the index-removal script dropped: leaving the index there
  // keeps it as it is, inactive.
  if (error.tool == FailedTool::Isql) sentence += std::string(kOrLeaveTheIndex) + kRemoveIndicesScript;
  return sentence + ".";
}

std::string WithObject(const std::string& object) { return object.empty() ? "" : " " + object; }

}  // namespace

ToolError ReadToolError(std::string_view tool_output) {
  TextLines lines;
  lines.SetText(std::string(tool_output));
  ToolError read;
  for (const std::string& line : lines.lines()) {
    const std::string text = Trim(line);
    if (text.starts_with(kGbakPrefix)) {
      read.tool = FailedTool::Gbak;
      break;
    }
    if (text.starts_with(kIsqlStatementFailed)) read.tool = FailedTool::Isql;
  }
  if (read.tool == FailedTool::Gbak) {
    RestoreProgress progress;
    const std::vector<ErrorLines> errors = GbakErrors(lines, progress);
    // Without an error line, what gbak printed last is its listing, not its reason.
    if (!errors.empty() && !ReadGbakError(errors.front(), progress, read))
      read.words = Joined(errors.front(), "; ");
    return read;
  }
  if (read.tool == FailedTool::Isql) {
    const std::vector<ErrorLines> errors = IsqlErrors(lines);
    if (!ReadDuplicateKey(errors.front(), read)) read.words = Joined(errors.front(), " ");
    return read;
  }
  read.words = LastWords(lines);
  return read;
}

std::string KnownErrorSentence(const ToolError& error, const std::optional<IndexKey>& index_key,
                               std::optional<std::uint64_t> repeated_keys) {
  switch (error.known) {
    case KnownError::DuplicateKey:
      return DuplicateKeySentence(error, index_key, repeated_keys);
    case KnownError::NullInNotNullColumn:
      return "A coluna " + (error.table.empty() ? "" : error.table + ".") + error.column +
             kNullColumn;
    case KnownError::MalformedString:
      return kUnadmittedText + WithObject(InObject(error.object)) + " (" + error.words + ")" +
             kFixText;
    case KnownError::RejectedCode: {
      const std::string object = OfObject(error.object);
      return kRejectedCode + (object.empty() ? "de um objeto" : object) + " foi recusado (" +
             error.words + ")" + kFixCode;
    }
    case KnownError::None: break;
  }
  if (error.words.empty()) return "";
  return ToolName(error.tool) + " falhou (" + error.words + ").";
}

std::string KnownErrorSentence(std::string_view tool_output) {
  return KnownErrorSentence(ReadToolError(tool_output));
}

}  // namespace updater
