// Child processes of the Win32 host: an inheritable anonymous pipe as the child's standard output
// and standard error, the program's own standard input, CreateProcessW, synchronous reads of the
// pipe, and the OEM-to-ANSI conversion of what the child wrote.
//
// The runner reads the thread's last-error code after it has closed every handle: it must be the
// code of the read that ended the loop (or of the failed start). Closing and waiting therefore
// keep the code they found.

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "host/windows_host.h"
#include "host/windows_text.h"

namespace updater {
namespace {

/// Closes `handle` (when open) and forgets it, leaving the last-error code as it was.
void CloseKeepingLastError(HANDLE& handle) {
  if (handle == nullptr) return;
  const DWORD last_error = GetLastError();
  CloseHandle(handle);
  handle = nullptr;
  SetLastError(last_error);
}

class WindowsChildProcess : public ChildProcess {
 public:
  WindowsChildProcess(HANDLE read_end, HANDLE process, HANDLE thread)
      : read_end_(read_end), process_(process), thread_(thread) {}
  ~WindowsChildProcess() override {
    CloseProcess();
    CloseReadEnd();
  }
  WindowsChildProcess(const WindowsChildProcess&) = delete;
  WindowsChildProcess& operator=(const WindowsChildProcess&) = delete;

  std::size_t Read(char* buffer, std::size_t size, bool* ok) override {
    DWORD got = 0;
    *ok = ReadFile(read_end_, buffer, static_cast<DWORD>(size), &got, nullptr) != FALSE;
    return got;
  }

  std::uint32_t Wait() override {
    if (process_ == nullptr) return 0;
    const DWORD last_error = GetLastError();
    WaitForSingleObject(process_, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(process_, &exit_code);
    SetLastError(last_error);
    return exit_code;
  }

  void CloseProcess() override {
    CloseKeepingLastError(process_);
    CloseKeepingLastError(thread_);
  }

  void CloseReadEnd() override { CloseKeepingLastError(read_end_); }

 private:
  HANDLE read_end_;
  HANDLE process_;
  HANDLE thread_;
};

}  // namespace

Host::StartResult WindowsHost::StartChild(const std::string& command_line, std::uint16_t show_mode,
                                          const std::string& work_dir,
                                          std::unique_ptr<ChildProcess>* child) {
  SECURITY_ATTRIBUTES inheritable;
  ZeroMemory(&inheritable, sizeof inheritable);
  inheritable.nLength = sizeof inheritable;
  inheritable.lpSecurityDescriptor = nullptr;
  inheritable.bInheritHandle = TRUE;
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) return StartResult::PipeFailed;

  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = show_mode;

  PROCESS_INFORMATION process;
  ZeroMemory(&process, sizeof process);
  std::wstring command = Widen(command_line);  // CreateProcessW may write into the command line
  const std::wstring folder = Widen(work_dir);
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  const DWORD start_error = GetLastError();

  // The child has its own copy of the write end now; the program's copy must go, or the pipe
  // never ends.
  CloseKeepingLastError(write_end);
  if (!started) {
    *child = std::make_unique<WindowsChildProcess>(read_end, nullptr, nullptr);
    SetLastError(start_error);
    return StartResult::StartFailed;
  }
  PutInChildrenJob(process.hProcess);
  *child = std::make_unique<WindowsChildProcess>(read_end, process.hProcess, process.hThread);
  return StartResult::Started;
}

std::string WindowsHost::DecodeChildOutput(char* chunk) {
  OemToCharA(chunk, chunk);
  const int length = static_cast<int>(std::strlen(chunk));
  if (length == 0) return std::string();
  const int wide_length = MultiByteToWideChar(CP_ACP, 0, chunk, length, nullptr, 0);
  std::wstring wide(wide_length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, chunk, length, wide.data(), wide_length);
  return Narrow(wide);
}

}  // namespace updater
