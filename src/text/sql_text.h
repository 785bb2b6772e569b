#pragma once

// Texts that go between single quotes in SQL and in IBEScript's block language.

#include <string>

namespace updater {

/// `text` with every single quote doubled, so that it stays one quoted string.
inline std::string DoubledQuotes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

/// `text` as an SQL string literal: between single quotes, each quote inside doubled.
inline std::string SqlLiteral(const std::string& text) {
  std::string literal = "'";
  literal += DoubledQuotes(text);
  literal += '\'';
  return literal;
}

}  // namespace updater
