// Folder trees of the Windows host: the folders that match a name, the deletion of a folder with
// everything in it, and the bytes a folder holds.
//
// A tree is walked by its folder entries and never through a reparse point: a junction or a
// symbolic link found inside is a link to remove or to leave out, not a folder to enter, or a
// deletion would empty whatever it points to (a customer's data folder, a drive's root).

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/path_parts.h"
#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace updater {
namespace {

/// One entry of a folder as the directory search gives it.
struct FolderEntry {
  std::wstring path;
  DWORD attributes = 0;
  std::uint64_t size = 0;
};

bool IsFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

/// `folder` and a name below it, with one backslash between them.
std::wstring Below(const std::wstring& folder, const wchar_t* name) {
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\' && path.back() != L':') path += L'\\';
  return path + name;
}

/// The entries of `folder` ("." and ".." left out), read whole before any of them is touched;
/// or the code of the search that failed.
SystemResult<std::vector<FolderEntry>> EntriesOf(const std::wstring& folder) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(Below(folder, L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return StatusOfLastCall(false);
  do {
    if (IsDotEntry(found.cFileName)) continue;
    entries.push_back(
        FolderEntry{Below(folder, found.cFileName), found.dwFileAttributes,
                    (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow});
  } while (::FindNextFileW(search, &found));
  const DWORD end = ::GetLastError();
  ::FindClose(search);
  if (end != ERROR_NO_MORE_FILES) return SystemStatus::Failed(end);
  return entries;
}

/// Closes a handle when it goes out of scope.
class OpenedEntry {
 public:
  explicit OpenedEntry(HANDLE handle) : handle_(handle) {}
  ~OpenedEntry() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  OpenedEntry(const OpenedEntry&) = delete;
  OpenedEntry& operator=(const OpenedEntry&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

/// Deletes a link itself, through a handle opened on the link and not on what it points to.
/// The handle is checked first: a system that opens the target all the same (Wine does, for a
/// Unix symbolic link it shows as a reparse point) would delete the target, so the link is then
/// left and the deletion fails with ERROR_NOT_A_REPARSE_POINT.
SystemStatus RemoveLink(const FolderEntry& entry) {
  const OpenedEntry link(
      ::CreateFileW(entry.path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (link.get() == INVALID_HANDLE_VALUE) return StatusOfLastCall(false);
  BY_HANDLE_FILE_INFORMATION opened;
  if (!::GetFileInformationByHandle(link.get(), &opened)) return StatusOfLastCall(false);
  if (!IsLink(opened.dwFileAttributes)) return SystemStatus::Failed(ERROR_NOT_A_REPARSE_POINT);
  FILE_DISPOSITION_INFO disposition{TRUE};
  return StatusOfLastCall(::SetFileInformationByHandle(link.get(), FileDispositionInfo,
                                                       &disposition, sizeof disposition) != FALSE);
}

/// Deletes one entry: a folder after what it holds, a link as a link, a file even when it is
/// read-only. The read-only attribute of a link is left as it is: a change there could reach
/// what it points to.
SystemStatus RemoveEntry(const FolderEntry& entry) {
  if (IsLink(entry.attributes)) return RemoveLink(entry);
  if (entry.attributes & FILE_ATTRIBUTE_READONLY) {
    const SystemStatus writable = StatusOfLastCall(
        ::SetFileAttributesW(entry.path.c_str(),
                             entry.attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) !=
        FALSE);
    if (!writable) return writable;
  }
  if (!IsFolder(entry.attributes))
    return StatusOfLastCall(::DeleteFileW(entry.path.c_str()) != FALSE);
  const SystemResult<std::vector<FolderEntry>> inside = EntriesOf(entry.path);
  if (!inside) return inside.error();
  for (const FolderEntry& each : *inside) {
    const SystemStatus removed = RemoveEntry(each);
    if (!removed) return removed;
  }
  return StatusOfLastCall(::RemoveDirectoryW(entry.path.c_str()) != FALSE);
}

/// The bytes of the files below `folder`, links left out; nullopt when a folder cannot be read.
std::optional<std::uint64_t> BytesBelow(const std::wstring& folder) {
  const SystemResult<std::vector<FolderEntry>> entries = EntriesOf(folder);
  if (!entries) return std::nullopt;
  std::uint64_t bytes = 0;
  for (const FolderEntry& entry : *entries) {
    if (IsLink(entry.attributes)) continue;
    if (!IsFolder(entry.attributes)) {
      bytes += entry.size;
      continue;
    }
    const std::optional<std::uint64_t> inside = BytesBelow(entry.path);
    if (!inside) return std::nullopt;
    bytes += *inside;
  }
  return bytes;
}

}  // namespace

std::vector<std::string> WindowsHost::FoldersMatching(const std::string& folder,
                                                      const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileW(Widen(paths::FileIn(folder, pattern)).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (IsFolder(entry.dwFileAttributes) && !IsDotEntry(entry.cFileName))
      names.push_back(Narrow(entry.cFileName));
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

SystemStatus WindowsHost::RemoveFolderTree(const std::string& path) {
  FolderEntry top{Widen(path), ::GetFileAttributesW(Widen(path).c_str()), 0};
  if (top.attributes == INVALID_FILE_ATTRIBUTES) return StatusOfLastCall(false);
  if (!IsFolder(top.attributes)) return SystemStatus::Failed(ERROR_DIRECTORY);
  return RemoveEntry(top);
}

std::optional<std::uint64_t> WindowsHost::FolderSize(const std::string& path) {
  const std::wstring folder = Widen(path);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !IsFolder(attributes)) return std::nullopt;
  return BytesBelow(folder);
}

}  // namespace updater
