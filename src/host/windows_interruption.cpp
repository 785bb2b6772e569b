// Interruptions of the Windows host: the console control handler, the run lock it shares with
// the main thread, and the job that holds the child processes so that the handler can end them.
//
// Windows calls the handler on a new thread for each event. The first event takes the
// interruption; from then on the run lock is refused to every other thread, which waits inside
// LockRun until the process ends: the main thread therefore finishes the change it is making
// (the handler waits for the lock) and makes no further one.

#include <windows.h>

#include "host/windows_host.h"

#include <functional>
#include <utility>

namespace updater {
namespace {

struct RunLockSection {
  RunLockSection() { InitializeCriticalSection(&section); }
  CRITICAL_SECTION section;
};
RunLockSection g_run_lock;  // made before main runs, while there is one thread

std::function<int()> g_routine;          // under the run lock
volatile LONG g_interrupting_thread = 0;  // the thread that took the interruption; 0 before
HANDLE g_children = nullptr;             // the job of the child processes; made by the main thread

constexpr UINT kFailedRoutineStatus = 1;

bool IsInterruption(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void WaitForTheEnd() {
  for (;;) ::Sleep(INFINITE);
}

BOOL WINAPI ConsoleControlHandler(DWORD event) {
  if (!IsInterruption(event)) return FALSE;
  const LONG self = static_cast<LONG>(GetCurrentThreadId());
  if (InterlockedCompareExchange(&g_interrupting_thread, self, 0) != 0) WaitForTheEnd();

  EnterCriticalSection(&g_run_lock.section);  // kept: the process ends while holding it
  const std::function<int()> routine = g_routine;
  if (!routine) return FALSE;  // nothing watches: the system ends the process
  if (g_children != nullptr) TerminateJobObject(g_children, kFailedRoutineStatus);
  UINT status = kFailedRoutineStatus;
  try {
    status = static_cast<UINT>(routine());
  } catch (...) {
  }
  TerminateProcess(GetCurrentProcess(), status);
  WaitForTheEnd();
}

/// The job of the child processes. Its handle is never closed: when the program ends, however it
/// ends (killed included), the system closes it, and the job ends every tool still in it.
HANDLE MakeChildrenJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

}  // namespace

void PutInChildrenJob(void* process) {
  if (g_children == nullptr) g_children = MakeChildrenJob();
  // A program already in a job that allows no other may refuse it; the child then stays its own.
  if (g_children != nullptr) AssignProcessToJobObject(g_children, static_cast<HANDLE>(process));
}

void WindowsHost::OnInterrupt(std::function<int()> routine) {
  static bool installed = false;
  LockRun();
  g_routine = std::move(routine);
  if (!installed) installed = SetConsoleCtrlHandler(ConsoleControlHandler, TRUE) != FALSE;
  UnlockRun();
}

void WindowsHost::LockRun() {
  EnterCriticalSection(&g_run_lock.section);
  const LONG owner = InterlockedCompareExchange(&g_interrupting_thread, 0, 0);
  if (owner != 0 && owner != static_cast<LONG>(GetCurrentThreadId())) {
    LeaveCriticalSection(&g_run_lock.section);
    WaitForTheEnd();
  }
}

void WindowsHost::UnlockRun() { LeaveCriticalSection(&g_run_lock.section); }

}  // namespace updater
