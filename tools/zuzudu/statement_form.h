#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuzudu {

/// One word or symbol of a statement, comments left out.
struct Token {
  enum class Kind {
    Word,        // keyword, plain name or number; held in capitals
    QuotedName,  // "..." held without the quotes, doubled quotes made single, case kept
    Literal,     // '...' held as written, quotes included
    Symbol,      // one character of punctuation or an operator
  };
  Kind kind;
  std::string value;
};

/// The words and symbols of one statement's text. Plain words are put in capitals (letters
/// a-z only; other bytes are kept), quoted names and literals keep their case and bytes, blanks
/// and comments are dropped.
std::vector<Token> Tokenize(std::string_view statement);

/// What the statement does, as far as re-creating indices goes.
enum class StatementKind {
  CreateIndex,  // CREATE [UNIQUE] [ASC|ASCENDING|DESC|DESCENDING] INDEX ...
  AlterIndex,   // ALTER INDEX name ACTIVE|INACTIVE
  CommentOnIndex,  // COMMENT ON INDEX name IS ...: the index's description, gone with the index
  SqlDialect,   // SET SQL DIALECT n
  Other,
};
StatementKind KindOf(const std::vector<Token>& tokens);

/// A text that two statements share exactly when they differ only in blanks, line breaks,
/// comments and the case of plain words. A quoted name that is a valid plain name in capitals
/// ("CLIENTE") is the same object as the plain name and reads the same; any other quoted name
/// keeps its case ("Cliente" is not CLIENTE). In CREATE INDEX the order word is written as the
/// engine reads it: ASC and ASCENDING are left out (the default), DESCENDING reads DESC.
std::string ComparisonForm(std::string_view statement);

}  // namespace zuzudu
