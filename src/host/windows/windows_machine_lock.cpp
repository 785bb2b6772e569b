// The machine-wide lock of the Windows host: a named mutex in the global namespace, so that a
// second copy started in another session of the same machine sees it too. The handle is never
// closed: the system lets it go when the process ends, however it ends.

#include <windows.h>

#include "host/windows/windows_host.h"

namespace updater {
namespace {

constexpr wchar_t kMachineLockName[] = L"Global\\Updater-Migracao-Firebird";

}  // namespace

SystemStatus WindowsHost::TakeMachineLock() {
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, kMachineLockName);
  // No handle at all (another user's copy made it and it is not ours to open) is a lock held.
  if (mutex == nullptr) return StatusOfLastCall(false);
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    return SystemStatus::Failed(ERROR_ALREADY_EXISTS);
  }
  return SystemStatus{};
}

}  // namespace updater
