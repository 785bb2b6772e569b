// The title of the console window.

#include <windows.h>

#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

#include <string>

namespace updater {

std::optional<std::string> WindowsHost::WindowTitle() {
  // GetConsoleTitleW gives 0 for an empty title too; only a failure sets the last error.
  wchar_t buffer[1024];
  SetLastError(0);
  const DWORD length = GetConsoleTitleW(buffer, 1024);
  if (length == 0 && GetLastError() != 0) return std::nullopt;
  return Narrow(std::wstring(buffer, length < 1024 ? length : 1023));
}

void WindowsHost::ShowWindowTitle(const std::string& title) {
  SetConsoleTitleW(Widen(title).c_str());
}

}  // namespace updater
