// The option typed at the menu, read as a whole number.
//
// Accepted, after trimming: an optional "+" or "-" followed by decimal digits, or a hexadecimal
// number introduced by "$", "x", "X", "0x" or "0X" (no sign before a hexadecimal number). Any
// other text, the empty text included, and any value outside the 32-bit signed range (so also a
// hexadecimal number above 7FFFFFFF) read as 0, which no menu option is.

#include "wizard/option_number.h"

#include <cstdint>
#include <limits>

#include "text/trim.h"

namespace updater {
namespace {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

/// Reads `digits` (at least one, all of `base`) as a magnitude; false when not a number or when
/// the magnitude exceeds `limit`.
bool ReadMagnitude(const std::string& digits, int base, std::int64_t limit, std::int64_t* out) {
  if (digits.empty()) return false;
  std::int64_t value = 0;
  for (char c : digits) {
    int d = DigitValue(c, base);
    if (d < 0) return false;
    value = value * base + d;
    if (value > limit) return false;
  }
  *out = value;
  return true;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::int32_t ReadOptionNumber(const std::string& text) {
  const std::string t = Trim(text);
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;

  for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
    if (StartsWith(t, prefix)) {
      std::string digits = t.substr(std::char_traits<char>::length(prefix));
      return ReadMagnitude(digits, 16, kMax, &value) ? static_cast<std::int32_t>(value) : 0;
    }
  }

  bool negative = !t.empty() && t[0] == '-';
  std::string digits = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? t.substr(1) : t;
  if (!ReadMagnitude(digits, 10, negative ? kMax + 1 : kMax, &value)) return 0;
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace updater
