#pragma once

#include <string>

namespace updater {

/// `text` with the ASCII letters a to z in capitals; every other byte unchanged.
inline std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace updater
