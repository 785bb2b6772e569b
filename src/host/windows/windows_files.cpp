// Files and folders of the Windows host: existence tests, the directory search, moves, copies,
// deletions, folder creation and whole-file reads and writes.

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/file_errors.h"
#include "host/path_parts.h"
#include "host/system_text.h"
#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace updater {
namespace {

// An entry with either of these attributes is passed over by FindFirstMatch; FileExists and
// DirectoryExists still see it.
constexpr DWORD kSkippedByTheSearch = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

/// Closes a file handle when it goes out of scope.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (valid()) ::CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

bool IsDotEntry(const wchar_t* name) {
  return (name[0] == L'.' && name[1] == L'\0') ||
         (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

std::optional<std::string> WindowsHost::CurrentFolder() {
  // Asked with no buffer, the call gives the size needed, terminating null included; the second
  // call gives the length without it. For C:\Dados that is 9, then 8.
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::nullopt;
  std::vector<wchar_t> folder(size + 1);
  const DWORD length = ::GetCurrentDirectoryW(size + 1, folder.data());
  // A length above `size` means that the current folder changed to a longer one between the two
  // calls and the buffer was not filled.
  if (length == 0 || length > size) return std::nullopt;
  return Narrow(std::wstring(folder.data(), length));
}

bool WindowsHost::FileExists(const std::string& path) {
  DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WindowsHost::DirectoryExists(const std::string& path) {
  DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test a
  // missing path would count as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Gives the bare name of the first entry that passes the filters, without its folder, in the order
// the file system lists them. A folder can match as well as a file.
std::optional<std::string> WindowsHost::FindFirstMatch(const std::string& pattern) {
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileW(Widen(pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> found;
  do {
    // "." and ".." name the folders themselves, never an entry that the pattern was meant for.
    if (IsDotEntry(entry.cFileName)) continue;
    // `continue` in a do-while goes to the condition, so a skipped entry still moves the search on
    // to the next one.
    if (entry.dwFileAttributes & kSkippedByTheSearch) continue;
    found = Narrow(entry.cFileName);
    break;
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return found;
}

std::vector<std::string> WindowsHost::FilesMatching(const std::string& folder,
                                                   const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileW(Widen(paths::FileIn(folder, pattern)).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Narrow(entry.cFileName));
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

SystemStatus WindowsHost::MoveNoReplace(const std::string& from, const std::string& to) {
  // MoveFileW fails when the target exists, which keeps the promise of not replacing. The texts
  // made by Widen live until the whole expression ends, so the status is taken before they are
  // freed.
  return StatusOfLastCall(::MoveFileW(Widen(from).c_str(), Widen(to).c_str()) != FALSE);
}

SystemStatus WindowsHost::MoveReplacing(const std::string& from, const std::string& to) {
  return StatusOfLastCall(::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE);
}

SystemStatus WindowsHost::CopyReplacing(const std::string& from, const std::string& to) {
  // The last argument of CopyFileW is "fail if it exists"; FALSE lets the copy overwrite the
  // target.
  return StatusOfLastCall(::CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE) != FALSE);
}

SystemStatus WindowsHost::RemoveFile(const std::string& path) {
  // A file that is not there counts as a failure too, which is why DeleteNow also asks FileExists
  // before it tries again.
  return StatusOfLastCall(::DeleteFileW(Widen(path).c_str()) != FALSE);
}

SystemStatus WindowsHost::MakeDirectory(const std::string& path) {
  // Creates the last folder of the path only: it fails when the parent is missing, and also when
  // the folder already exists.
  return StatusOfLastCall(::CreateDirectoryW(Widen(path).c_str(), nullptr) != FALSE);
}

// Reads until a read gives zero bytes instead of asking for the size first; an empty file gives an
// empty string. A read that fails part way throws, and the bytes gathered so far are dropped.
std::string WindowsHost::ReadWholeFile(const std::string& path) {
  FileHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw FileOpenFailure(path, SystemText(*this, ::GetLastError()));
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
      throw FileOpenFailure(path, SystemText(*this, ::GetLastError()));
    }
    if (read == 0) break;
    bytes.append(buffer, read);
  }
  return bytes;
}

SystemStatus WindowsHost::CreateEmptyFile(const std::string& path) {
  FileHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  return StatusOfLastCall(file.valid());
}

// Replaces the content in place: the old bytes are gone once the file is opened, so a failure
// after that leaves it empty or part written. Empty `bytes` skip the loop and leave an empty file.
void WindowsHost::WriteWholeFile(const std::string& path, const std::string& bytes) {
  FileHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw FileCreateFailure(path, SystemText(*this, ::GetLastError()));
  std::size_t written_so_far = 0;
  while (written_so_far < bytes.size()) {
    // At most 1 MiB a call, which fits a DWORD: 2.5 MiB takes at least three writes. The position
    // moves on by what was written, not by what was asked.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written_so_far, 1 << 20));
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data() + written_so_far, chunk, &written, nullptr) ||
        written == 0) {
      throw FileWriteFailure(path, SystemText(*this, ::GetLastError()));
    }
    written_so_far += written;
  }
  // On the disk before the caller goes on: the journal of a run must outlive a power cut.
  if (!::FlushFileBuffers(file.get())) throw FileWriteFailure(path, SystemText(*this, ::GetLastError()));
}

}  // namespace updater
