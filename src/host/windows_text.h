#pragma once

// UTF-8 texts of the program to and from the UTF-16 of the Win32 API.

#include <string>

namespace updater {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

}  // namespace updater
