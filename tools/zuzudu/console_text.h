#pragma once

#include <string>
#include <string_view>

namespace zuzudu {

/// UTF-8 text in the OEM code page 850 that Windows console programs write in: ASCII as it is,
/// the letters of Portuguese as their 850 bytes, any other character, and any byte that is not
/// part of a valid UTF-8 sequence, as '?'.
std::string ToCodePage850(std::string_view utf8);

/// A UTF-8 message in the encoding that the platform's console reads: code page 850 on
/// Windows, UTF-8 unchanged elsewhere.
std::string ConsoleText(std::string_view utf8);

}  // namespace zuzudu
