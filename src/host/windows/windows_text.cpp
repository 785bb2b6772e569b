/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page, with UTF-16 as the middle step of
 * both host methods. Each free function calls the system twice: first without a buffer to learn
 * the length, then to fill a string of exactly that length. Lengths are passed explicitly, so zero
 * characters inside a text survive and no terminator is counted.
 */
#include "host/windows/windows_text.h"

#include <windows.h>

#include "host/windows/windows_host.h"

namespace updater {

std::wstring Widen(const std::string& utf8) {
  // The system call rejects a length of zero, so empty text is answered here.
  if (utf8.empty()) return std::wstring();
  // With no flags, malformed UTF-8 does not fail but becomes U+FFFD.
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

std::string ToAnsi(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring FromAnsi(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

// Characters outside the ANSI code page are lost here, so a round trip through AnsiToUtf8 may not
// restore the text.
std::string WindowsHost::Utf8ToAnsi(const std::string& utf8) { return ToAnsi(Widen(utf8)); }

std::string WindowsHost::AnsiToUtf8(const std::string& bytes) { return Narrow(FromAnsi(bytes)); }

}  // namespace updater
