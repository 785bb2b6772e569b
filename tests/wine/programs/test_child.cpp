// A console program that the command runner's tests start as a child. It writes to its standard
// output with WriteFile, so that every write reaches the pipe at once and as it stands.
//
//   test_child lines N          N lines "linha 1" ... "linha N", one write each
//   test_child bytes HH HH ...  the given bytes (hexadecimal) in one write
//   test_child block N          N bytes "0123456789012..." in one write
//   test_child spawn MS         starts "test_child late MS" with its own standard output, writes
//                               "filho terminou" and exits without waiting for it
//   test_child late MS          sleeps MS milliseconds, then writes "neto terminou"
//   test_child readline         reads one line from standard input, writes "lido: " + the line
//   test_child env NAME ...     for each name "NAME=value" as its environment holds it, or
//                               "NAME ausente", in one write

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Write(const std::string& bytes) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
}

int Lines(int count) {
  for (int i = 1; i <= count; ++i) Write("linha " + std::to_string(i) + "\r\n");
  return 0;
}

int Bytes(int count, char** hex) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += static_cast<char>(std::strtoul(hex[i], nullptr, 16));
  Write(bytes);
  return 0;
}

int Block(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += static_cast<char>('0' + i % 10);
  Write(bytes);
  return 0;
}

int Spawn(const char* delay) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command = std::string("\"") + self + "\" late " + delay;
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    Write("neto não iniciou\r\n");
    return 1;
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  Write("filho terminou\r\n");
  return 0;
}

int Late(const char* delay) {
  Sleep(static_cast<DWORD>(std::atoi(delay)));
  Write("neto terminou\r\n");
  return 0;
}

int ReadLineFromInput() {
  std::string line;
  char c;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) && got == 1 && c != '\n')
    if (c != '\r') line += c;
  Write("lido: " + line + "\r\n");
  return 0;
}

int Environment(int count, char** names) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    char value[32768];
    const DWORD length = GetEnvironmentVariableA(names[i], value, sizeof value);
    lines.append(names[i]);
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
      lines.append(" ausente\r\n");
    } else {
      lines.append("=").append(value, length).append("\r\n");
    }
  }
  Write(lines);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "lines" && argc == 3) return Lines(std::atoi(argv[2]));
  if (mode == "bytes") return Bytes(argc - 2, argv + 2);
  if (mode == "block" && argc == 3) return Block(std::atoi(argv[2]));
  if (mode == "spawn" && argc == 3) return Spawn(argv[2]);
  if (mode == "late" && argc == 3) return Late(argv[2]);
  if (mode == "readline") return ReadLineFromInput();
  if (mode == "env") return Environment(argc - 2, argv + 2);
  Write("uso: test_child lines N | bytes HH... | block N | spawn MS | late MS | readline |"
        " env NAME...\r\n");
  return 2;
}
