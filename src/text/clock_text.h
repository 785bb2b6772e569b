#pragma once

// A span of seconds as a clock shows it.

#include <cstdint>
#include <cstdio>
#include <string>

namespace updater {

/// "hh:mm:ss", the hours not wrapping at a day (100 hours read "100:00:00").
inline std::string HoursMinutesSeconds(std::uint64_t seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  return buffer;
}

/// "m:ss" of a span of milliseconds rounded up to the second, the minutes not wrapping at an
/// hour (90 minutes read "90:00").
inline std::string MinutesSeconds(std::uint64_t ms) {
  const std::uint64_t seconds = (ms + 999) / 1000;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  return buffer;
}

}  // namespace updater
