// The identity of a file on the Windows host: its volume's serial number, its number on the
// volume (the file index on NTFS, the 128-bit file id on ReFS, none on FAT and exFAT, whose
// entries get a new number when renamed), its size and its times.

#include <windows.h>

#include <cstdio>
#include <string>

#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace updater {
namespace {

std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

LocalTime LocalTimeOf(const FILETIME& time) {
  SYSTEMTIME utc, local;
  LocalTime result;
  if (!::FileTimeToSystemTime(&time, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return result;
  result = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
  return result;
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
  std::string text;
  char digits[3];
  for (std::size_t i = size; i-- > 0;) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

/// The file system of the volume that holds the file: "NTFS", "ReFS", "FAT32", "exFAT", ...;
/// "" when the system does not say.
std::wstring FileSystemName(HANDLE file) {
  wchar_t name[MAX_PATH + 1] = {};
  if (!::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, nullptr, name,
                                       MAX_PATH + 1))
    return L"";
  return name;
}

}  // namespace

SystemResult<FileIdentity> WindowsHost::IdentifyFile(const std::string& path) {
  // No access asked and every share given: a server's open database can be identified.
  HANDLE file = ::CreateFileW(Widen(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SystemStatus::Failed(::GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    return SystemStatus::Failed(error);
  }
  FileIdentity identity;
  identity.volume = info.dwVolumeSerialNumber;
  identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  identity.created = Ticks(info.ftCreationTime);
  identity.written = LocalTimeOf(info.ftLastWriteTime);
  const std::wstring file_system = FileSystemName(file);
  if (file_system == L"ReFS") {
    FILE_ID_INFO id;
    if (::GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id))
      identity.file_id = Hex(id.FileId.Identifier, sizeof id.FileId.Identifier);
  } else if (file_system.rfind(L"FAT", 0) != 0 && file_system != L"exFAT") {
    const std::uint64_t index =
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.file_id = Hex(reinterpret_cast<const unsigned char*>(&index), sizeof index);
  }
  ::CloseHandle(file);
  return identity;
}

}  // namespace updater
