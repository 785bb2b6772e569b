#pragma once

// Trim and the blank test: leading and trailing characters whose code is 32 or below do not
// count. A text is blank when nothing else is left.

#include <string>

namespace updater {

inline bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

inline std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

inline bool IsBlank(const std::string& text) { return Trim(text).empty(); }

/// The text without its trailing characters whose code is 32 or below (a line end, blanks).
inline std::string TrimEnd(std::string text) {
  while (!text.empty() && IsTrimmed(text.back())) text.pop_back();
  return text;
}

/// The text without its trailing blanks, control characters and full stops: a sentence of the
/// system's (or of a tool's) that one of the program's own goes on from.
inline std::string WithoutFullStop(std::string text) {
  for (text = TrimEnd(text); !text.empty() && text.back() == '.'; text = TrimEnd(text))
    text.pop_back();
  return text;
}

}  // namespace updater
