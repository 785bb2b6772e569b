#pragma once

#include <string>
#include <string_view>

namespace updater {

/// `text` with the ASCII letters a to z in capitals; every other byte unchanged.
inline std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

/// Whether `a` and `b` are the same text but for the letter case of ASCII letters.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return UpperAscii(std::string(a)) == UpperAscii(std::string(b));
}

}  // namespace updater
