// Clock, regional separators, command line, program file, environment, version resource and
// the system's error texts.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host/command_line_split.h"
#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace updater {
namespace {

/// A locale text of the user's settings, or `fallback` when it cannot be read.
std::string UserLocaleText(LCTYPE type, const char* fallback) {
  wchar_t buffer[16];
  // The count n includes the terminating NUL, so 0 is a failure, 1 an empty text, and both give
  // the fallback. A "/" gives n = 2 and one character is kept.
  int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 16);
  if (n <= 1) return fallback;
  return Narrow(std::wstring(buffer, n - 1));
}

}  // namespace

WindowsHost::WindowsHost()
    : date_separator_(UserLocaleText(LOCALE_SDATE, "/")),
      time_separator_(UserLocaleText(LOCALE_STIME, ":")) {}

LocalTime WindowsHost::Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

void WindowsHost::Sleep(unsigned milliseconds) { ::Sleep(milliseconds); }

// Counts from system start, so it serves for differences between two calls; changes to the clock
// that Now reads do not move it.
std::uint64_t WindowsHost::Milliseconds() { return GetTickCount64(); }

std::vector<std::string> WindowsHost::Arguments() {
  std::vector<std::string> args = SplitCommandLine(Narrow(GetCommandLineW()));
  if (!args.empty()) args.erase(args.begin());  // the program name
  return args;
}

std::optional<std::string> WindowsHost::ProgramPath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    // A path that does not fit is cut and n equals the buffer size, so only n below the size
    // proves it whole. The size doubles from 260 up to 66560, where even a cut path is returned.
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::nullopt;
    if (n < buffer.size()) return Narrow(buffer.substr(0, n));
    if (buffer.size() >= 65536) return Narrow(buffer.substr(0, n));
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> WindowsHost::EnvironmentVariable(const std::string& name) {
  std::wstring wide_name = Widen(name);
  SetLastError(0);
  // The size counts the terminating NUL: a variable set to "abc" gives 4, an empty one 1. With 0,
  // ERROR_ENVVAR_NOT_FOUND means no such variable, and another failure reads as empty text.
  DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(size, L'\0');
  GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  value.resize(size - 1);
  // The value may have become shorter between the two calls; the zeros left behind it are cut off
  // here.
  std::size_t nul = value.find(L'\0');
  if (nul != std::wstring::npos) value.resize(nul);
  return Narrow(value);
}

SystemResult<FileVersion> WindowsHost::ReadFileVersion(const std::string& path) {
  std::wstring wide_path = Widen(path);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(wide_path.c_str(), &handle);
  if (size == 0) return StatusOfLastCall(false);
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(wide_path.c_str(), 0, size, block.data())) return StatusOfLastCall(false);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The root block "\\" holds the fixed, language-independent version numbers. The pointer leads
  // into block, so the parts are copied out before block goes away.
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) ||
      info == nullptr) {
    return StatusOfLastCall(false);
  }
  FileVersion version;
  // Each 32-bit half packs two parts, high word first: MS 0x00020005 with LS 0x00010003 gives 2,
  // 5, 1, 3.
  version.parts[0] = HIWORD(info->dwFileVersionMS);
  version.parts[1] = LOWORD(info->dwFileVersionMS);
  version.parts[2] = HIWORD(info->dwFileVersionLS);
  version.parts[3] = LOWORD(info->dwFileVersionLS);
  return version;
}

// Call it straight after the Win32 call it reports on, since another call in between may replace
// the thread's last error.
SystemStatus StatusOfLastCall(bool succeeded) {
  if (succeeded) return SystemStatus{};
  return SystemStatus::Failed(GetLastError());
}

std::optional<std::string> WindowsHost::SystemMessage(std::uint32_t code) {
  LPWSTR text = nullptr;
  // The system allocates the text and stores its address in the pointer, hence the cast; LocalFree
  // returns it once copied. Ignoring inserts leaves marks such as %1 as they stand, because no
  // arguments are passed.
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  if (n == 0 || text == nullptr) return std::nullopt;
  std::string message = Narrow(std::wstring(text, n));
  LocalFree(text);
  return message;
}

}  // namespace updater
