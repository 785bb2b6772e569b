// A whole run through the save of its log: CHILDREN children of bench_writer.exe (beside this
// program), each writing MEBIBYTES MiB, captured by TFuncoes::CaptureConsoleOutput into the run
// log of one context, each after its time-stamped heading as the run sequence writes them; then
// WriteRunLog saves the log to the current folder. Prints, on standard error, the wall times,
// the process's peak memory against the children's total output, and whether the log file holds
// exactly the entries, each followed by CR LF (the output is ASCII, so its code page 1252 bytes
// are the entries' own). The runner's console echo goes to standard output.
//
//   run_log_bench [MEBIBYTES [CHILDREN]]        (default 50 3)

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_support.h"
#include "funcoes.h"
#include "host/path_parts.h"
#include "host/windows/windows_host.h"
#include "host/run_log.h"

namespace {

using bench::ProgramFolder;
using bench::Seconds;

// FNV-1a, 64 bits: enough to tell two byte streams apart.
struct Hash {
  std::uint64_t value = 1469598103934665603ull;
  void Add(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      value ^= static_cast<unsigned char>(data[i]);
      value *= 1099511628211ull;
    }
  }
};

/// The newest Updater-*.log of the current folder, hashed; its size in `size`.
bool HashRunLog(Hash* hash, unsigned long long* size) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("Updater-*.log", &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  std::string newest = found.cFileName;
  FILETIME newest_time = found.ftLastWriteTime;
  while (FindNextFileA(search, &found)) {
    if (CompareFileTime(&found.ftLastWriteTime, &newest_time) > 0) {
      newest = found.cFileName;
      newest_time = found.ftLastWriteTime;
    }
  }
  FindClose(search);
  HANDLE file = CreateFileA(newest.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  static char buffer[1 << 16];
  DWORD got = 0;
  *size = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    hash->Add(buffer, got);
    *size += got;
  }
  CloseHandle(file);
  DeleteFileA(newest.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned long long mebibytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 50;
  const int children = argc > 2 ? std::atoi(argv[2]) : 3;
  const unsigned long long bytes = mebibytes * 1024 * 1024;
  const std::string command =
      updater::paths::Quoted(ProgramFolder() + "\\bench_writer.exe") + " " + std::to_string(bytes);

  updater::WindowsHost host;
  updater::Context ctx(host);
  ctx.state.AppDir = ProgramFolder();
  ctx.log.Begin();
  double start = Seconds();
  for (int i = 0; i < children; ++i) {
    ctx.log.Add("Efetuando restore");
    updater::TFuncoes::CaptureConsoleOutput(ctx, command, 1, ctx.log, false);
  }
  const double run_seconds = Seconds() - start;

  // What the file must hold: every entry and CR LF.
  Hash expected;
  unsigned long long expected_size = 0;
  std::size_t entries = 0;
  ctx.log.ForEachEntry([&](const std::string& entry) {
    expected.Add(entry.data(), entry.size());
    expected.Add("\r\n", 2);
    expected_size += entry.size() + 2;
    ++entries;
  });

  start = Seconds();
  ctx.log.Write();
  const double save_seconds = Seconds() - start;

  const PROCESS_MEMORY_COUNTERS memory = bench::PeakMemory();
  Hash written;
  unsigned long long written_size = 0;
  const bool found = HashRunLog(&written, &written_size);
  const bool same = found && written_size == expected_size && written.value == expected.value;
  const double output = static_cast<double>(bytes) * children;

  std::fprintf(stderr, "output: %d children x %llu MiB = %.0f MiB; run log: %zu entries, %llu bytes\n",
               children, mebibytes, output / 1048576.0, entries, expected_size);
  std::fprintf(stderr, "children captured:               %8.3f s\n", run_seconds);
  std::fprintf(stderr, "run log saved:                   %8.3f s\n", save_seconds);
  bench::PrintPeakMemory(memory, output, "2");
  std::fprintf(stderr, "log file: %s\n",
               same ? "every entry and CR LF, byte for byte" : "DIFFERS from the entries");
  return same ? 0 : 1;
}
