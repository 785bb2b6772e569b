#pragma once

// The option typed at the menu, read as a number.

#include <cstdint>
#include <string>

namespace updater {

/// Reads the option text as a whole number ("+"/"-" decimal, "$", "x", "X", "0x", "0X" hex);
/// 0 for anything else and for numbers beyond 32 bits.
std::int32_t ReadOptionNumber(const std::string& text);

}  // namespace updater
