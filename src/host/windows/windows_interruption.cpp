// Interruptions of the Windows host: the console control handler, the run lock it shares with
// the main thread, and the job that holds the child processes so that they can be ended.
//
// Windows calls the handler on a new thread for each event. The handler calls the routine under
// the run lock, so that it finds what the main thread shares with it either before or after a
// change. When the routine lets the program go on (Ctrl+C during the steps, which the run
// notices itself), the handler returns. When it ends the program, the run lock is refused to
// every other thread from then on, which waits inside LockRun until the process ends.

#include <windows.h>

#include "host/windows/windows_host.h"

#include <functional>
#include <utility>

namespace updater {
namespace {

struct RunLockSection {
  RunLockSection() { InitializeCriticalSection(&section); }
  CRITICAL_SECTION section;
};
RunLockSection g_run_lock;  // made before main runs, while there is one thread

std::function<int(Processes::Interruption)> g_routine;  // under the run lock
volatile LONG g_ending_thread = 0;  // the thread that ends the process; 0 before
HANDLE g_children = nullptr;        // the job of the child processes; made by the main thread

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
  if (InterlockedCompareExchange(&g_ending_thread, 0, 0) != 0) WaitForTheEnd();
  const Processes::Interruption kind = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT
                                           ? Processes::Interruption::Break
                                           : Processes::Interruption::Close;
  EnterCriticalSection(&g_run_lock.section);
  const std::function<int(Processes::Interruption)> routine = g_routine;
  if (!routine) {
    LeaveCriticalSection(&g_run_lock.section);
    return FALSE;  // nothing watches: the system ends the process
  }
  int status = static_cast<int>(kFailedRoutineStatus);
  try {
    status = routine(kind);
  } catch (...) {
  }
  if (status == Processes::kGoOn) {
    LeaveCriticalSection(&g_run_lock.section);
    return TRUE;
  }
  // The run lock is kept: the process ends while holding it.
  InterlockedExchange(&g_ending_thread, static_cast<LONG>(GetCurrentThreadId()));
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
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

void WindowsHost::OnInterrupt(std::function<int(Interruption)> routine) {
  static bool installed = false;
  LockRun();
  g_routine = std::move(routine);
  if (!installed) installed = SetConsoleCtrlHandler(ConsoleControlHandler, TRUE) != FALSE;
  UnlockRun();
}

void WindowsHost::EndChildren() {
  if (g_children != nullptr) TerminateJobObject(g_children, kFailedRoutineStatus);
}

void WindowsHost::LockRun() {
  EnterCriticalSection(&g_run_lock.section);
  const LONG owner = InterlockedCompareExchange(&g_ending_thread, 0, 0);
  if (owner != 0 && owner != static_cast<LONG>(GetCurrentThreadId())) {
    LeaveCriticalSection(&g_run_lock.section);
    WaitForTheEnd();
  }
}

void WindowsHost::UnlockRun() { LeaveCriticalSection(&g_run_lock.section); }

}  // namespace updater
