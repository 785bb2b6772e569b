#pragma once

#include <cstdint>

namespace updater {

/// How a call into the system ended: succeeded, or failed with the system's error code
/// (Windows: GetLastError right after the call, which may be 0 when the system set none).
/// Reads as true when the call succeeded.
struct [[nodiscard]] SystemStatus {
  bool ok = true;
  std::uint32_t code = 0;

  static SystemStatus Failed(std::uint32_t error) { return SystemStatus{false, error}; }
  explicit operator bool() const { return ok; }
};

}  // namespace updater
