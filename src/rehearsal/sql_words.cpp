/*
 * Splits SQL text into words with one forward-moving position, skipping blanks and comments before
 * each word. The free functions find where a comment or quoted run ends, so that signs inside it
 * are not taken for words. Asking for the position also moves past blanks and comments, but leaves
 * the word itself for the next call.
 */
#include "rehearsal/sql_words.h"

#include "text/ascii_case.h"
#include "text/trim.h"

namespace updater {
namespace {

bool IsWordChar(char c) {
  // Bytes from 0x80 up count as letters, so an accented name stays whole; the cast matters where
  // char is signed.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

bool CommentAt(std::string_view text, std::size_t pos) {
  return pos + 1 < text.size() &&
         ((text[pos] == '/' && text[pos + 1] == '*') || (text[pos] == '-' && text[pos + 1] == '-'));
}

std::size_t PastComment(std::string_view text, std::size_t begin) {
  if (text[begin] == '-') {
    const std::size_t end = text.find('\n', begin);
    return end == std::string_view::npos ? text.size() : end + 1;
  }
  const std::size_t end = text.find("*/", begin + 2);
  return end == std::string_view::npos ? text.size() : end + 2;
}

std::size_t PastQuoted(std::string_view text, std::size_t begin) {
  const char quote = text[begin];
  for (std::size_t i = begin + 1; i < text.size(); ++i) {
    if (text[i] != quote) continue;
    if (i + 1 < text.size() && text[i + 1] == quote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return text.size();
}

void SqlWords::SkipBlanksAndComments() {
  while (pos_ < text_.size()) {
    if (IsTrimmed(text_[pos_])) {
      ++pos_;
    } else if (CommentAt(text_, pos_)) {
      pos_ = PastComment(text_, pos_);
    } else {
      break;
    }
  }
}

std::size_t SqlWords::Position() {
  SkipBlanksAndComments();
  return pos_;
}

SqlWord SqlWords::Next() {
  SkipBlanksAndComments();
  if (pos_ >= text_.size()) return {};
  const std::size_t begin = pos_;
  const char c = text_[pos_];
  if (c == '"') {
    pos_ = PastQuoted(text_, begin);
    // The length test keeps a lone opening quote at the text's end from passing as its own closing
    // quote.
    const bool closed = pos_ > begin + 1 && text_[pos_ - 1] == '"';
    const std::size_t end = closed ? pos_ - 1 : pos_;
    std::string name;
    for (std::size_t i = begin + 1; i < end; ++i) {
      // For "A""B" the first inner quote is copied and the second skipped, giving A"B.
      name += text_[i];
      if (text_[i] == '"') ++i;  // a doubled quote inside the name is one quote
    }
    return {name, true};
  }
  if (c == '\'') {
    pos_ = PastQuoted(text_, begin);
    // The literal's content is dropped, so a keyword inside it cannot be mistaken for one of the
    // statement's.
    return {"'", false};
  }
  if (!IsWordChar(c)) return {std::string(1, text_[pos_++]), false};
  while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
  return {UpperAscii(std::string(text_.substr(begin, pos_ - begin))), false};
}

}  // namespace updater
