#pragma once

// A size in bytes as the reports write it.

#include <cstdint>
#include <string>

namespace updater {

/// "1.234.567 bytes": every byte, grouped in thousands as Portuguese writes them.
inline std::string BytesText(std::uint64_t size) {
  const std::string digits = std::to_string(size);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back('.');
    text.push_back(digits[i]);
  }
  return text + " bytes";
}

}  // namespace updater
