// The command runner against a plain drain of the same child's output. Starts bench_writer.exe
// (beside this program) three times: read to the end with 64 KiB reads and nothing else; read to
// the end with 255-byte reads and nothing else (what the platform's pipe costs at the runner's
// read size); and through TFuncoes::CaptureConsoleOutput with the Windows host (255-byte reads,
// one list entry and one console line a chunk). Prints the wall times, the runner's ratio to each
// drain, and the process's peak memory against the output size, on standard error; the runner's
// console echo goes to standard output.
//
//   runner_bench [MEBIBYTES]        (default 200)

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "funcoes.h"
#include "host/windows/windows_host.h"

namespace {

using bench::ProgramFolder;
using bench::Seconds;

/// Starts `command` with the pipe set up as the runner sets it up, reads everything with reads of
/// `read_size` bytes, waits; returns the number of bytes read.
unsigned long long PlainDrain(const std::string& command, DWORD read_size) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) return 0;
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  PROCESS_INFORMATION process;
  std::string line = command;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    CloseHandle(read_end);
    CloseHandle(write_end);
    return 0;
  }
  CloseHandle(write_end);
  static char buffer[64 * 1024];
  unsigned long long total = 0;
  DWORD got = 0;
  while (ReadFile(read_end, buffer, read_size, &got, nullptr) && got > 0) total += got;
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(read_end);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned long long mebibytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200;
  const unsigned long long bytes = mebibytes * 1024 * 1024;
  const std::string folder = ProgramFolder();
  const std::string command =
      "\"" + folder + "\\bench_writer.exe\" " + std::to_string(bytes);

  double start = Seconds();
  const unsigned long long drained = PlainDrain(command, 64 * 1024);
  const double drain_seconds = Seconds() - start;
  start = Seconds();
  const unsigned long long drained_small = PlainDrain(command, 255);
  const double small_drain_seconds = Seconds() - start;

  updater::WindowsHost host;
  updater::Context ctx(host);
  ctx.state.AppDir = folder;
  start = Seconds();
  updater::TFuncoes::CaptureConsoleOutput(ctx, command, 0, ctx.log, false);
  const double runner_seconds = Seconds() - start;

  // The entries between the opening empty one and the three of the trailer.
  std::vector<std::size_t> sizes;
  ctx.log.ForEachEntry([&](const std::string& entry) { sizes.push_back(entry.size()); });
  unsigned long long recorded = 0;
  for (std::size_t i = 1; i + 3 < sizes.size(); ++i) recorded += sizes[i];
  const PROCESS_MEMORY_COUNTERS memory = bench::PeakMemory();
  const double output = static_cast<double>(bytes);

  std::fprintf(stderr, "output: %llu bytes (%llu MiB); drained %llu and %llu, recorded %llu in %zu entries\n",
               bytes, mebibytes, drained, drained_small, recorded, sizes.size() - 4);
  std::fprintf(stderr, "plain drain, 64 KiB reads:       %8.3f s\n", drain_seconds);
  std::fprintf(stderr, "plain drain, 255-byte reads:     %8.3f s\n", small_drain_seconds);
  std::fprintf(stderr, "runner, 255-byte reads and echo: %8.3f s\n", runner_seconds);
  std::fprintf(stderr, "time ratio runner / 64 KiB drain:   %8.2f  (goal <= 2.0)\n",
               runner_seconds / drain_seconds);
  std::fprintf(stderr, "time ratio runner / 255-byte drain: %8.2f\n",
               runner_seconds / small_drain_seconds);
  bench::PrintPeakMemory(memory, output, "2.5");
  return drained == bytes && drained_small == bytes && recorded == bytes ? 0 : 1;
}
