#pragma once

// What both runner benchmarks need of Windows: a clock in seconds, the folder of the
// benchmark program (where bench_writer.exe lies), and the process's peak memory.

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

namespace bench {

inline double Seconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of('\\'));
}

/// The process's memory counters, peaks included, as they stand now.
inline PROCESS_MEMORY_COUNTERS PeakMemory() {
  PROCESS_MEMORY_COUNTERS memory;
  ZeroMemory(&memory, sizeof memory);
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  return memory;
}

/// Prints the peak working set and pagefile usage of `memory`, in MiB and as a multiple of
/// `output` bytes, against the working set's goal.
inline void PrintPeakMemory(const PROCESS_MEMORY_COUNTERS& memory, double output,
                            const char* goal) {
  const double working_set = static_cast<double>(memory.PeakWorkingSetSize);
  const double pagefile = static_cast<double>(memory.PeakPagefileUsage);
  std::fprintf(stderr, "peak working set:                %8.1f MiB = %.2f x output  (goal <= %s)\n",
               working_set / 1048576.0, working_set / output, goal);
  std::fprintf(stderr, "peak pagefile usage:             %8.1f MiB = %.2f x output\n",
               pagefile / 1048576.0, pagefile / output);
}

}  // namespace bench
