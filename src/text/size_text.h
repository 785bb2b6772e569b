#pragma once

// A size in bytes as the reports write it.

#include <cstdint>
#include <string>

namespace updater {

/// "1.234.567 bytes": every byte, grouped in thousands as Portuguese writes them.
inline std::string BytesText(std::uint64_t size) {
  std::string digits = std::to_string(size);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ".");
  return digits + " bytes";
}

}  // namespace updater
