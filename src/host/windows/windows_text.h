#pragma once

// UTF-8 texts of the program to and from the UTF-16 of the Win32 API, and UTF-16 to and from
// the system's ANSI code page (CP_ACP).

#include <string>

namespace updater {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

/// WideCharToMultiByte with CP_ACP and no flags: a character that the code page cannot hold
/// takes the system's best fit, or '?' when it has none.
std::string ToAnsi(const std::wstring& wide);
std::wstring FromAnsi(const std::string& bytes);

}  // namespace updater
