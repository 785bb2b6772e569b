// The child of the runner benchmark: writes BYTES bytes of text lines (98 characters and CR LF)
// to its standard output in writes of 64 KiB.
//
//   bench_writer BYTES

#include <windows.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  unsigned long long remaining = std::strtoull(argv[1], nullptr, 10);
  std::string line(98, 'x');
  for (int i = 0; i < 98; ++i) line[i] = static_cast<char>('a' + i % 26);
  line += "\r\n";
  std::string block;
  while (block.size() < 64 * 1024) block += line;
  block.resize(64 * 1024);

  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (remaining > 0) {
    const DWORD size = remaining < block.size() ? static_cast<DWORD>(remaining)
                                                : static_cast<DWORD>(block.size());
    DWORD written = 0;
    if (!WriteFile(out, block.data(), size, &written, nullptr) || written == 0) return 1;
    remaining -= written;
  }
  return 0;
}
