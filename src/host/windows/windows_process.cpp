// Child processes of the Win32 host: an inheritable anonymous pipe as the child's standard output
// and standard error, the null device as its standard input, CreateProcessW without a console
// for the child, synchronous reads of the pipe in chunks of at most
// ChildProcess::kMostBytesPerRead bytes, and the OEM-to-ANSI conversion of what the child wrote.
// The start and the end of the output give their system codes back to the runner.
//
// No child may wait for the technician's keys: a tool that asks a question (gbak asks for the
// next volume of a backup that ends early, on CONIN$ and CONOUT$) would hang the night. So the
// child gets no console at all (DETACHED_PROCESS: a new hidden console would keep the question,
// unseen, for ever) and an input at its end; such a tool then fails at once with its own error.
// It also no longer gets the console's Ctrl+C: the interruption routine ends it.

#include <windows.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace updater {
namespace {

// Tries at creating a child when the system reports an internal error, and the pause between.
constexpr int kCreateAttempts = 3;
constexpr DWORD kCreateRetryPause = 200;

/// Closes `handle` (when open) and forgets it.
void CloseAndForget(HANDLE& handle) {
  if (handle == nullptr) return;
  CloseHandle(handle);
  handle = nullptr;
}

class WindowsChildProcess : public ChildProcess {
 public:
  WindowsChildProcess(HANDLE read_end, HANDLE process, HANDLE thread, ChildOutputCode code)
      : read_end_(read_end), code_(code), process_(process), thread_(thread) {}
  ~WindowsChildProcess() override {
    CloseAndForget(process_);
    CloseAndForget(thread_);
    CloseAndForget(read_end_);
  }
  WindowsChildProcess(const WindowsChildProcess&) = delete;
  WindowsChildProcess& operator=(const WindowsChildProcess&) = delete;

  std::optional<std::string> ReadUpTo(std::size_t most) override {
    if (ended_) return std::nullopt;
    // One byte more than a read asks for, so that a zero byte fits behind what arrived.
    if (buffer_.size() < most + 1) buffer_.resize(most + 1);
    char* buffer = buffer_.data();
    DWORD got = 0;
    const SystemStatus read = StatusOfLastCall(
        ReadFile(read_end_, buffer, static_cast<DWORD>(most), &got, nullptr) != FALSE);
    if (got > most) got = static_cast<DWORD>(most);
    if (!read || got == 0) {
      ended_ = true;
      end_code_ = read.code;
    }
    if (got == 0) return std::nullopt;
    buffer[got] = '\0';
    if (code_ == ChildOutputCode::Utf8) return std::string(buffer);
    return DecodeOemChunk(buffer);
  }

  std::uint32_t EndCode() const override { return end_code_; }

  std::uint32_t Wait() override {
    WaitForSingleObject(process_, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(process_, &exit_code);
    return exit_code;
  }

 private:
  /// Converts a zero-terminated chunk from the OEM to the ANSI code page in place and decodes
  /// it: the text up to the first zero byte, as UTF-8.
  static std::string DecodeOemChunk(char* chunk) {
    OemToCharA(chunk, chunk);
    const int length = static_cast<int>(std::strlen(chunk));
    if (length == 0) return std::string();
    const int wide_length = MultiByteToWideChar(CP_ACP, 0, chunk, length, nullptr, 0);
    std::wstring wide(wide_length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, chunk, length, wide.data(), wide_length);
    return Narrow(wide);
  }

  HANDLE read_end_;
  ChildOutputCode code_;
  HANDLE process_;
  HANDLE thread_;
  bool ended_ = false;
  std::vector<char> buffer_;  // a read's bytes and the zero behind them
  std::uint32_t end_code_ = 0;
};

}  // namespace

ChildStart WindowsHost::StartChild(const CommandLine& arguments, std::uint16_t show_mode,
                                   const std::string& work_dir, ChildOutputCode code,
                                   const EnvironmentChanges& environment) {
  SECURITY_ATTRIBUTES inheritable;
  ZeroMemory(&inheritable, sizeof inheritable);
  inheritable.nLength = sizeof inheritable;
  inheritable.lpSecurityDescriptor = nullptr;
  inheritable.bInheritHandle = TRUE;
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) {
    return ChildStartFailure{ChildStartFailure::Step::Pipe, StatusOfLastCall(false).code};
  }

  HANDLE nothing_to_read = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       &inheritable, OPEN_EXISTING, 0, nullptr);
  if (nothing_to_read == INVALID_HANDLE_VALUE) {
    const SystemStatus failed = StatusOfLastCall(false);
    CloseAndForget(read_end);
    CloseAndForget(write_end);
    return ChildStartFailure{ChildStartFailure::Step::Pipe, failed.code};
  }

  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.hStdInput = nothing_to_read;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = show_mode;

  PROCESS_INFORMATION process;
  ZeroMemory(&process, sizeof process);
  const std::wstring folder = Widen(work_dir);
  // Without changes the child inherits the program's environment as the system hands it on.
  std::wstring block;
  DWORD flags = DETACHED_PROCESS;
  if (!environment.empty()) {
    block = EnvironmentBlock(environment);
    flags |= CREATE_UNICODE_ENVIRONMENT;
  }
  BOOL started = FALSE;
  SystemStatus status;
  // An internal error of the system at process creation started nothing; Wine gives one now and
  // then under a burst of short children. Only that error is tried again, a few times.
  for (int attempt = 1;; ++attempt) {
    // The one place the arguments become a line. CreateProcessW may write into it.
    std::wstring command = Widen(Flatten(arguments));
    started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, flags,
                             block.empty() ? nullptr : block.data(),
                             folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    status = StatusOfLastCall(started != FALSE);
    if (started || status.code != ERROR_INTERNAL_ERROR || attempt == kCreateAttempts) break;
    Sleep(kCreateRetryPause);
  }

  // The child has its own copies of the write end and of the null device now; the program's copy
  // of the write end must go, or the pipe never ends.
  CloseAndForget(write_end);
  CloseAndForget(nothing_to_read);
  if (!started) {
    CloseAndForget(read_end);
    return ChildStartFailure{ChildStartFailure::Step::Process, status.code};
  }
  PutInChildrenJob(process.hProcess);
  return std::unique_ptr<ChildProcess>(
      std::make_unique<WindowsChildProcess>(read_end, process.hProcess, process.hThread, code));
}

}  // namespace updater
