#pragma once

#include <string>
#include <string_view>

namespace zuzudu {

/// UTF-8 text in the OEM code page 850 that Windows console programs write in (the program's
/// own table): a character that 850 cannot hold, and any byte that is not part of a well-formed
/// UTF-8 sequence, as '?'.
std::string ToCodePage850(std::string_view utf8);

/// A UTF-8 message in the encoding that the platform's console reads: code page 850 on
/// Windows, UTF-8 unchanged elsewhere.
std::string ConsoleText(std::string_view utf8);

}  // namespace zuzudu
