#pragma once

// The words of an SQL text as the engine reads them, for telling what a statement is: blanks
// and comments between them skipped, a quoted name taken as it is written and every other word
// in capitals.

#include <cstddef>
#include <string>
#include <string_view>

namespace updater {

struct SqlWord {
  std::string text;  // "" at the end of the text; a string literal is "'", other signs alone
  bool quoted = false;

  /// Whether it is the keyword `keyword` (given in capitals): a quoted name never is.
  bool Is(std::string_view keyword) const { return !quoted && text == keyword; }
};

class SqlWords {
 public:
  explicit SqlWords(std::string_view text) : text_(text) {}

  SqlWord Next();
  /// Where the next word begins (after the blanks and comments before it).
  std::size_t Position();

 private:
  void SkipBlanksAndComments();

  std::string_view text_;
  std::size_t pos_ = 0;
};

/// From `begin`, at an opening quote (' or "), to just past its closing one, where a doubled
/// quote stays inside; the text's end when it is never closed.
std::size_t PastQuoted(std::string_view text, std::size_t begin);
/// From `begin`, at "/*" or "--", to just past the comment's end.
std::size_t PastComment(std::string_view text, std::size_t begin);
/// Whether a comment begins at `pos`.
bool CommentAt(std::string_view text, std::size_t pos);

}  // namespace updater
