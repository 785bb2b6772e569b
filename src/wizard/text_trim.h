#pragma once

#include <string>

namespace updater {

/// The text without its leading and trailing characters whose code is 32 or below (blanks,
/// tabs, line ends and other control characters).
inline std::string Trim(const std::string& text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace updater
