#include "rehearsal/recompile_report.h"

#include <initializer_list>
#include <map>
#include <optional>

#include "firebird/tool_outcomes.h"
#include "rehearsal/object_phrases.h"
#include "rehearsal/recompile_script.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

/// One "Statement failed" report of isql's, and the marker that came last before it.
struct IsqlError {
  std::size_t statement = 0;  // 0: before the first marker
  std::vector<std::string> lines;
};

/// The number of a marker row "INSTRUCAO   <n>"; nothing for any other line.
std::optional<std::size_t> MarkerOf(const std::string& line) {
  const std::string_view label = kStatementMarker;
  if (!line.starts_with(label) || line.size() == label.size() || line[label.size()] != ' ')
    return std::nullopt;
  const std::string number = Trim(line.substr(label.size()));
  if (number.empty() || number.size() > 9 ||
      number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return static_cast<std::size_t>(std::stoull(number));
}

/// isql's own line after an error in a script: "After line N in file F" or "At line N in file
/// F" (the engine's "-At line 1, column 26" is part of the error).
bool IsIsqlPlace(const std::string& line) {
  return line.starts_with(kIsqlAfterLine) ||
         (line.starts_with("At line ") && line.find(" in file ") != std::string::npos);
}

struct ReadAnswer {
  std::size_t last_marker = 0;
  std::vector<IsqlError> errors;
};

ReadAnswer ReadErrors(std::string_view output) {
  TextLines text;
  text.SetText(std::string(output));
  ReadAnswer answer;
  bool inside = false;
  for (const std::string& raw : text.lines()) {
    const std::string line = Trim(raw);
    if (const std::optional<std::size_t> marker = MarkerOf(line)) {
      answer.last_marker = *marker;
      inside = false;
    } else if (line.starts_with(kIsqlStatementFailed)) {
      answer.errors.push_back({answer.last_marker, {line}});
      inside = true;
    } else if (inside && (line.empty() || IsIsqlPlace(line))) {
      inside = false;
    } else if (inside) {
      answer.errors.back().lines.push_back(line);
    }
  }
  return answer;
}

bool StartsWithOneOf(const std::string& line, std::initializer_list<std::string_view> starts) {
  for (std::string_view start : starts)
    if (line.starts_with(start)) return true;
  return false;
}

/// The lines that say nothing of this failure: isql's heading, the engine's class of error and
/// "CREATE VIEW V_X failed", which names the statement's own object.
bool IsGeneric(const std::string& line) {
  if (StartsWithOneOf(line, {kIsqlStatementFailed, "Dynamic SQL Error", "SQL error code",
                             "unsuccessful metadata update"}))
    return true;
  return line.ends_with(" failed") &&
         StartsWithOneOf(line, {"CREATE ", "ALTER ", "RECREATE ", "DROP "});
}

/// The error's own lines, without the leading '-' of the engine's.
std::vector<std::string> DetailOf(const IsqlError& error) {
  std::vector<std::string> detail;
  for (const std::string& line : error.lines) {
    const std::string text = Trim(line.starts_with('-') ? line.substr(1) : line);
    if (!text.empty() && !IsGeneric(text)) detail.push_back(text);
  }
  return detail;
}

/// "Token unknown - line 12, column 5 (ROW)": the first line, the others in brackets.
std::string ErrorText(const std::vector<std::string>& detail, const IsqlError& error) {
  if (detail.empty()) return error.lines.front();
  std::string text = detail.front();
  for (std::size_t i = 1; i < detail.size(); ++i) text += (i == 1 ? " (" : ", ") + detail[i];
  return detail.size() > 1 ? text + ")" : text;
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

/// The failed object that the error names ("Table unknown", "V_X", "V_X.ID", ...), by the
/// index of the failure it counts with.
std::optional<std::size_t> NamedFailure(const std::vector<std::string>& detail,
                                        const std::map<std::string, std::size_t>& failed) {
  for (const std::string& line : detail) {
    if (const auto whole = failed.find(line); whole != failed.end()) return whole->second;
    for (std::size_t begin = 0; begin < line.size();) {
      if (!IsNameChar(line[begin])) {
        ++begin;
        continue;
      }
      std::size_t end = begin;
      while (end < line.size() && IsNameChar(line[end])) ++end;
      if (const auto word = failed.find(line.substr(begin, end - begin)); word != failed.end())
        return word->second;
      begin = end;
    }
  }
  return std::nullopt;
}

bool IsSourceless(const MetadataStatement& statement,
                  const std::vector<SourcelessObject>& without_source) {
  for (const SourcelessObject& object : without_source)
    if (object.kind == statement.kind && object.name == statement.name) return true;
  return false;
}

std::string FirstLine(const std::string& text) { return TrimEnd(text.substr(0, text.find('\n'))); }

}  // namespace

RecompileOutcome RecompileFailures(const std::vector<MetadataStatement>& statements,
                                   std::string_view isql_output,
                                   const std::vector<SourcelessObject>& without_source) {
  const ReadAnswer answer = ReadErrors(isql_output);
  RecompileOutcome outcome;
  outcome.finished = answer.last_marker == statements.size() + 1;
  // Every failed object, by name, and the failure it counts with; a sourceless object's is
  // one that no sentence shows.
  std::map<std::string, std::size_t> failed;
  std::vector<RecompileFailure> chains;
  std::vector<bool> shown;
  std::size_t last_statement = 0;
  for (const IsqlError& error : answer.errors) {
    if (error.statement == 0) {
      if (outcome.not_created.empty()) outcome.not_created = ErrorText(DetailOf(error), error);
      continue;
    }
    if (error.statement > statements.size() || error.statement == last_statement) continue;
    last_statement = error.statement;
    const MetadataStatement& statement = statements[error.statement - 1];
    const bool object = !statement.name.empty() && IsObjectKind(statement.kind);
    if (!statement.name.empty() && failed.count(statement.name)) continue;  // the same object
    const std::vector<std::string> detail = DetailOf(error);
    const bool sourceless = IsSourceless(statement, without_source);
    const std::optional<std::size_t> cause =
        sourceless ? std::nullopt : NamedFailure(detail, failed);
    if (cause) {
      if (!object) continue;
      ++chains[*cause].dependents;
      failed[statement.name] = *cause;
      continue;
    }
    chains.push_back(
        {statement.kind, statement.name, FirstLine(statement.text), ErrorText(detail, error), 0});
    shown.push_back(!sourceless);
    if (object) failed[statement.name] = chains.size() - 1;
  }
  for (std::size_t i = 0; i < chains.size(); ++i)
    if (shown[i]) outcome.failures.push_back(chains[i]);
  return outcome;
}

std::string RecompileFailureSentence(const RecompileFailure& failure) {
  const std::string error = WithoutFullStop(failure.error) + ".";
  if (!IsObjectKind(failure.kind) || failure.name.empty())
    return "A instrução \"" + failure.statement + "\" não roda no Firebird 3: " + error;
  std::string subject = ObjectPhrase(failure.kind, failure.name);
  subject[0] = static_cast<char>(subject[0] - 'a' + 'A');
  if (failure.dependents == 0) return subject + " não compila no Firebird 3: " + error;
  return subject + " e " + std::to_string(failure.dependents) + " objeto(s) que dependem " +
         OfIt(failure.kind) + " não compilam no Firebird 3: " + error;
}

}  // namespace updater
