// Files read at any offset and files written in sequence through a buffer (CreateFileW).

#include <windows.h>

#include "host/windows/windows_host.h"

#include <algorithm>

#include "host/buffered_output_file.h"
#include "host/file_errors.h"
#include "host/system_text.h"
#include "host/windows/windows_text.h"

namespace updater {
namespace {

// ReadFile and WriteFile take their size as a 32-bit DWORD, while std::size_t may be wider. Larger
// requests are cut into pieces of at most 1 GiB: 2.5 GiB needs at least three calls, of 1, 1 and
// 0.5 GiB.
constexpr DWORD kLargestTransfer = 1 << 30;

// Owns the open handle and closes it when destroyed. The host is kept by reference to word the
// failures, so it must outlive the stream.
class WindowsInputFile : public InputFile {
 public:
  WindowsInputFile(WindowsHost& host, std::string path, HANDLE handle)
      : host_(host), path_(std::move(path)), handle_(handle) {}
  ~WindowsInputFile() override { CloseHandle(handle_); }

  std::uint64_t Size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) Fail();
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  // Gives fewer bytes than `size` only when the file ends first; any other failed read throws.
  // Each read carries its own offset, so the result does not depend on earlier calls.
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      OVERLAPPED at{};
      // The 64-bit position travels in two halves: 5 GiB (0x140000000) gives Offset 0x40000000 and
      // OffsetHigh 1.
      at.Offset = static_cast<DWORD>(offset + done);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, kLargestTransfer));
      DWORD got = 0;
      if (!ReadFile(handle_, static_cast<char*>(buffer) + done, want, &got, &at)) {
        // A read that carries an offset at or past the end of the file can fail with this code
        // instead of giving zero bytes.
        if (GetLastError() == ERROR_HANDLE_EOF) break;
        Fail();
      }
      if (got == 0) break;  // end of the file
      done += got;
    }
    return done;
  }

 private:
  [[noreturn]] void Fail() {
    const DWORD code = GetLastError();
    throw FileOpenFailure(path_, SystemText(host_, code));
  }

  WindowsHost& host_;
  std::string path_;
  HANDLE handle_;
};

class WindowsOutputFile : public BufferedOutputFile {
 public:
  WindowsOutputFile(WindowsHost& host, std::string path, HANDLE handle)
      : host_(host), path_(std::move(path)), handle_(handle) {}
  // Closed without a report when a failure left it open; Close() reports.
  ~WindowsOutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  void Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    // Flushed while handle_ is still valid, since WriteThrough writes to it; if this throws, the
    // destructor still closes the handle.
    Flush();
    HANDLE handle = handle_;
    // Cleared before the close, so that the destructor does not close the same handle again when
    // Fail throws.
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) Fail();
  }

 private:
  void WriteThrough(const char* bytes, std::size_t size) override {
    while (size > 0) {
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, kLargestTransfer));
      DWORD wrote = 0;
      if (!WriteFile(handle_, bytes, want, &wrote, nullptr)) Fail();
      // Without progress the loop would never end. The call itself succeeded and so left no error
      // code, which is why one is set for Fail to read.
      if (wrote == 0) {
        SetLastError(ERROR_WRITE_FAULT);
        Fail();
      }
      bytes += wrote;
      size -= wrote;
    }
  }

  [[noreturn]] void Fail() {
    // Taken first, because the calls that build the message may change the thread's last error.
    const DWORD code = GetLastError();
    throw FileWriteFailure(path_, SystemText(host_, code));
  }

  WindowsHost& host_;
  std::string path_;
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<InputFile> WindowsHost::OpenForRead(const std::string& path) {
  // Others may read the file meanwhile, but the open fails while somebody holds it open for
  // writing.
  HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    throw FileOpenFailure(path, SystemText(*this, code));
  }
  return std::make_unique<WindowsInputFile>(*this, path, handle);
}

std::unique_ptr<OutputFile> WindowsHost::CreateForWrite(const std::string& path) {
  // Share mode 0 keeps others from opening the file until it is closed. CREATE_ALWAYS empties an
  // existing file right here, before the first write.
  HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    throw FileCreateFailure(path, SystemText(*this, code));
  }
  return std::make_unique<WindowsOutputFile>(*this, path, handle);
}

}  // namespace updater
