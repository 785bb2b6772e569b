/*
 * Converts between UTF-8 and UTF-16 in two passes of the Win32 call, one to measure and one to
 * fill.
 */
#include "host/windows_text.h"

#include <windows.h>

namespace updater {

std::wstring Widen(const std::string& utf8) {
  // Win32 rejects a source length of 0, so empty text never reaches it.
  if (utf8.empty()) return std::wstring();
  // An explicit length keeps a terminating NUL out of n.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

}  // namespace updater
