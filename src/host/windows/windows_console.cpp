// Console lines. On a console: UTF-16 through WriteConsoleW / ReadConsoleW. Redirected: the ANSI
// code page through WriteFile / ReadFile. Input is read one byte at a time so that nothing past
// the line end is taken: child processes inherit standard input and read what follows.

#include <windows.h>

#include <string>

#include "failure.h"
#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace updater {
namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

[[noreturn]] void ThrowConsoleFailure() {
  throw Failure(kConsoleErrorKind, "I/O error " + std::to_string(GetLastError()));
}

void WriteToConsole(HANDLE out, const std::wstring& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    DWORD size = static_cast<DWORD>(text.size() - done);
    if (!WriteConsoleW(out, text.data() + done, size, &written, nullptr) || written == 0) {
      ThrowConsoleFailure();
    }
    done += written;
  }
}

void WriteToFile(HANDLE out, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    DWORD size = static_cast<DWORD>(bytes.size() - done);
    if (!WriteFile(out, bytes.data() + done, size, &written, nullptr) || written == 0) {
      ThrowConsoleFailure();
    }
    done += written;
  }
}

/// One line typed at the console, its line end removed. A read that fails raises the console
/// failure.
std::wstring ReadConsoleLine(HANDLE in) {
  std::wstring line;
  wchar_t buffer[512];
  for (;;) {
    DWORD read = 0;
    if (!ReadConsoleW(in, buffer, 512, &read, nullptr)) ThrowConsoleFailure();
    if (read == 0) break;
    line.append(buffer, read);
    if (!line.empty() && line.back() == L'\n') break;
  }
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
  return line;
}

/// Whether a failed ReadFile only says that the input has ended: a pipe whose writers are gone.
bool IsEndOfInput(DWORD error) { return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF; }

/// One line from a file or pipe, read up to and including its LF and no further. The end of the
/// input ends the line; any other failed read raises the console failure (a handle that cannot
/// be read, such as one opened for writing only).
std::string ReadRedirectedLine(HANDLE in) {
  std::string bytes;
  for (;;) {
    char c = 0;
    DWORD read = 0;
    if (!ReadFile(in, &c, 1, &read, nullptr)) {
      if (IsEndOfInput(GetLastError())) break;
      ThrowConsoleFailure();
    }
    if (read == 0) break;  // a file at its end
    if (c == '\n') break;
    bytes.push_back(c);
  }
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  return bytes;
}

/// Whether standard output is a console, asked once per handle: the runner echoes every chunk of
/// a child's output as a line, and the question is costly next to a short write.
bool OutputIsConsole(HANDLE out) {
  static HANDLE known = INVALID_HANDLE_VALUE;
  static bool console = false;
  if (out != known) {
    console = IsConsole(out);
    known = out;
  }
  return console;
}

}  // namespace

void WindowsHost::WriteLine(const std::string& text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (OutputIsConsole(out)) {
    WriteToConsole(out, Widen(text) + L"\r\n");
  } else {
    if (out == nullptr || out == INVALID_HANDLE_VALUE) ThrowConsoleFailure();
    WriteToFile(out, ToAnsi(Widen(text)) + "\r\n");
  }
}

std::string WindowsHost::ReadLine() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return std::string();
  if (IsConsole(in)) return Narrow(ReadConsoleLine(in));
  return Narrow(FromAnsi(ReadRedirectedLine(in)));
}

}  // namespace updater
