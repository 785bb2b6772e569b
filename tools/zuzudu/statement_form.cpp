/*
 * Breaks a statement's text into tokens, then works on those tokens alone, so blanks and comments
 * cannot affect the outcome. One path matches the leading words to find the statement's kind; the
 * other joins the tokens back into a normalized text for comparing statements. Both share the
 * search for the INDEX word of CREATE INDEX. Nothing is kept between calls, and malformed text
 * yields tokens rather than an error.
 */
#include "statement_form.h"

namespace zuzudu {
namespace {

// Bytes from 0x80 up count as word bytes, so a multi-byte accented letter stays inside its word.
// The parameter is unsigned because a plain char may be negative and would fail that test.
bool IsWordByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c >= 0x80;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

char Capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

/// A name that the engine would also read unquoted: a capital letter, then capitals, digits,
/// '_' or '$'.
bool IsPlainCapitalName(std::string_view name) {
  if (name.empty() || !(name[0] >= 'A' && name[0] <= 'Z')) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$')) return false;
  return true;
}

// `word` must be in capitals, as Tokenize holds words. The kind is checked too, so a quoted name
// "INDEX" is never taken for the keyword.
bool IsWord(const Token& token, std::string_view word) {
  return token.kind == Token::Kind::Word && token.value == word;
}

bool IsOrderWord(const Token& token) {
  return IsWord(token, "ASC") || IsWord(token, "ASCENDING") || IsWord(token, "DESC") ||
         IsWord(token, "DESCENDING");
}

/// Where the INDEX word of a CREATE INDEX statement is, or 0 when the statement is not one.
size_t CreateIndexWordAt(const std::vector<Token>& tokens) {
  // 0 can mean "not found" because a match has CREATE at position 0, which puts INDEX at 1, 2 or
  // 3.
  if (tokens.empty() || !IsWord(tokens[0], "CREATE")) return 0;
  size_t at = 1;
  if (at < tokens.size() && IsWord(tokens[at], "UNIQUE")) ++at;
  if (at < tokens.size() && IsOrderWord(tokens[at])) ++at;
  return at < tokens.size() && IsWord(tokens[at], "INDEX") ? at : 0;
}

void AppendQuoted(std::string& out, std::string_view value, char quote) {
  out += quote;
  for (char c : value) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view statement) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < statement.size()) {
    char c = statement[i];
    if (IsBlank(c)) {
      ++i;
    } else if (statement.substr(i, 2) == "/*") {
      size_t close = statement.find("*/", i + 2);
      // A comment left open swallows the rest of the statement.
      i = close == std::string_view::npos ? statement.size() : close + 2;
    } else if (statement.substr(i, 2) == "--") {
      size_t line_end = statement.find('\n', i);
      i = line_end == std::string_view::npos ? statement.size() : line_end + 1;
    } else if (c == '\'' || c == '"') {
      std::string value;
      size_t j = i + 1;
      while (j < statement.size()) {
        if (statement[j] == c) {
          // A doubled quote adds one quote and the scan goes on: "A""B" gives the value A"B.
          // Without a closing quote the token runs to the end of the text.
          if (j + 1 < statement.size() && statement[j + 1] == c) {
            value += c;
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value += statement[j++];
      }
      if (c == '"') {
        tokens.push_back({Token::Kind::QuotedName, value});
      } else {
        // The slice is taken from the source, not from `value`, so 'it''s' keeps its outer and
        // doubled quotes.
        tokens.push_back({Token::Kind::Literal, std::string(statement.substr(i, j - i))});
      }
      i = j;
    } else if (IsWordByte(static_cast<unsigned char>(c))) {
      std::string value;
      while (i < statement.size() && IsWordByte(static_cast<unsigned char>(statement[i])))
        value += Capital(statement[i++]);
      tokens.push_back({Token::Kind::Word, value});
    } else {
      tokens.push_back({Token::Kind::Symbol, std::string(1, c)});
      ++i;
    }
  }
  return tokens;
}

StatementKind KindOf(const std::vector<Token>& tokens) {
  if (CreateIndexWordAt(tokens) != 0) return StatementKind::CreateIndex;
  // The exact count rejects trailing tokens; the name at position 2 may be plain or quoted.
  if (tokens.size() == 4 && IsWord(tokens[0], "ALTER") && IsWord(tokens[1], "INDEX") &&
      (IsWord(tokens[3], "ACTIVE") || IsWord(tokens[3], "INACTIVE")))
    return StatementKind::AlterIndex;
  if (tokens.size() >= 3 && IsWord(tokens[0], "COMMENT") && IsWord(tokens[1], "ON") &&
      IsWord(tokens[2], "INDEX"))
    return StatementKind::CommentOnIndex;
  if (tokens.size() == 4 && IsWord(tokens[0], "SET") && IsWord(tokens[1], "SQL") &&
      IsWord(tokens[2], "DIALECT"))
    return StatementKind::SqlDialect;
  return StatementKind::Other;
}

std::string ComparisonForm(std::string_view statement) {
  std::vector<Token> tokens = Tokenize(statement);
  size_t index_word_at = CreateIndexWordAt(tokens);
  std::string form;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    // Only words before INDEX are order words here; a later ASC or DESC is written as it stands.
    // For other statements the index is 0, so this never applies.
    if (i < index_word_at && IsOrderWord(token)) {
      if (IsWord(token, "ASC") || IsWord(token, "ASCENDING")) continue;
      form += "DESC ";
      continue;
    }
    switch (token.kind) {
      case Token::Kind::Word:
      case Token::Kind::Symbol:
        form += token.value;
        break;
      case Token::Kind::QuotedName:
        // Quotes are kept on other names, with inner quotes doubled again, so "Cliente" cannot
        // match the plain word CLIENTE.
        if (IsPlainCapitalName(token.value))
          form += token.value;
        else
          AppendQuoted(form, token.value, '"');
        break;
      case Token::Kind::Literal:
        form += token.value;
        break;
    }
    // The space keeps token borders visible: A B and AB stay different, while T(b) and T ( B )
    // both become "T ( B ) ".
    form += ' ';
  }
  return form;
}

}  // namespace zuzudu
