#include "script_reader.h"

#include <cctype>
#include <optional>

namespace zuzudu {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool StartsWith(std::string_view text, size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

/// Where a comment that starts at `at` ends (just past it), npos if it is left open, or `at`
/// itself when no comment starts there.
size_t SkipComment(std::string_view script, size_t at) {
  if (StartsWith(script, at, "/*")) {
    size_t close = script.find("*/", at + 2);
    return close == std::string_view::npos ? close : close + 2;
  }
  if (StartsWith(script, at, "--")) {
    size_t line_end = script.find('\n', at);
    return line_end == std::string_view::npos ? script.size() : line_end + 1;
  }
  return at;
}

/// Where a literal or quoted name that starts at `at` with `quote` ends (just past the closing
/// quote), or npos if it is left open. A doubled quote inside stands for one quote.
size_t SkipQuoted(std::string_view script, size_t at, char quote) {
  size_t i = at + 1;
  while (i < script.size()) {
    if (script[i] == quote) {
      if (i + 1 < script.size() && script[i + 1] == quote) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return std::string_view::npos;
}

/// The words of a SET TERM statement's text; the new terminator when the text is one.
std::optional<std::string> NewTerminator(std::string_view text) {
  auto next_word = [&](size_t& at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    return text.substr(start, at - start);
  };
  size_t at = 0;
  if (!EqualsIgnoringCase(next_word(at), "SET")) return std::nullopt;
  std::string_view keyword = next_word(at);
  if (!EqualsIgnoringCase(keyword, "TERM") && !EqualsIgnoringCase(keyword, "TERMINATOR"))
    return std::nullopt;
  std::string_view terminator = next_word(at);
  if (terminator.empty() || !next_word(at).empty()) return std::nullopt;
  return std::string(terminator);
}

}  // namespace

ReadResult ReadStatements(std::string_view script) {
  ReadResult result;
  std::string terminator = ";";
  size_t i = 0;
  while (i < script.size()) {
    // Between statements: blanks and comments.
    if (IsBlank(script[i])) {
      ++i;
      continue;
    }
    size_t after_comment = SkipComment(script, i);
    if (after_comment == std::string_view::npos) {
      result.error = "comentário aberto e não fechado até o fim do arquivo";
      return result;
    }
    if (after_comment != i) {
      i = after_comment;
      continue;
    }

    // A statement: up to the terminator, or to the end of the script.
    size_t start = i;
    size_t last_end = i;  // just past the last word or symbol seen
    bool terminated = false;
    while (i < script.size()) {
      if (StartsWith(script, i, terminator)) {
        terminated = true;
        break;
      }
      char c = script[i];
      if (IsBlank(c)) {
        ++i;
        continue;
      }
      size_t skip = SkipComment(script, i);
      if (skip == std::string_view::npos) {
        result.error = "comentário aberto e não fechado até o fim do arquivo";
        return result;
      }
      if (skip != i) {
        i = skip;
        continue;
      }
      if (c == '\'' || c == '"') {
        size_t end = SkipQuoted(script, i, c);
        if (end == std::string_view::npos) {
          result.error = c == '\'' ? "texto entre apóstrofos não fechado até o fim do arquivo"
                                   : "nome entre aspas não fechado até o fim do arquivo";
          return result;
        }
        i = last_end = end;
        continue;
      }
      last_end = ++i;
    }

    std::string_view text = script.substr(start, last_end - start);
    if (terminated) i += terminator.size();
    if (auto new_terminator = NewTerminator(text)) {
      terminator = *new_terminator;
      continue;
    }
    if (!text.empty()) result.statements.push_back({std::string(text), terminator});
  }
  return result;
}

}  // namespace zuzudu
