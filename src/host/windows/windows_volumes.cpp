// Sizes and volumes of the Windows host: a file's size from its folder entry, and the free space
// and the file system of the volume that holds a path.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace updater {
namespace {

/// The root of the volume that holds `path` (C:\, the folder of a mount point, \\server\share\),
/// or the code of the call that could not tell.
SystemResult<std::wstring> VolumeRoot(const std::string& path) {
  // A relative path would name the boot volume: make it full against the current folder first.
  const std::wstring wide = Widen(path.empty() ? std::string(".") : path);
  const DWORD full_size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (full_size == 0) return StatusOfLastCall(false);
  std::vector<wchar_t> full(full_size + 1);
  if (::GetFullPathNameW(wide.c_str(), full_size + 1, full.data(), nullptr) == 0) {
    return StatusOfLastCall(false);
  }
  std::vector<wchar_t> volume(full_size + 2);
  if (!::GetVolumePathNameW(full.data(), volume.data(), static_cast<DWORD>(volume.size()))) {
    return StatusOfLastCall(false);
  }
  return std::wstring(volume.data());
}

}  // namespace

std::optional<std::uint64_t> WindowsHost::FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<Volume> WindowsHost::VolumeSpace(const std::string& path) {
  const SystemResult<std::wstring> root = VolumeRoot(path);
  if (!root) return std::nullopt;
  ULARGE_INTEGER available;
  if (!::GetDiskFreeSpaceExW(root->c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return Volume{Narrow(*root), available.QuadPart};
}

SystemResult<std::string> WindowsHost::VolumeFormat(const std::string& path) {
  const SystemResult<std::wstring> root = VolumeRoot(path);
  if (!root) return root.error();
  wchar_t name[MAX_PATH + 1];
  if (!::GetVolumeInformationW(root->c_str(), nullptr, 0, nullptr, nullptr, nullptr, name,
                               MAX_PATH + 1)) {
    return StatusOfLastCall(false);
  }
  return Narrow(name);
}

}  // namespace updater
