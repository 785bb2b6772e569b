#pragma once

#include <string>
#include <string_view>

namespace zuzudu {

/// A UTF-8 message in the encoding that the console of the platform reads: on Windows the OEM
/// code page 850 of console programs (the letters of Portuguese; any other character becomes
/// '?'), elsewhere UTF-8 unchanged.
std::string ConsoleText(std::string_view utf8);

}  // namespace zuzudu
