// A stand-in for a Windows tool of the sample site (gbak.exe, isql.exe, instsvc.exe, sc.exe,
// IBEScript.exe): the same program is copied under each name. Wine does not hand a Linux program
// the pipe of its Windows parent, so this program asks the end-to-end relay, over loopback TCP,
// to run the real Linux tool for it, and passes the tool's output and exit status on.
//
// Request (UTF-8, one item per line): "E2E-RUN 3", "console" or "no console" (whether CONIN$
// opens), the program's own path, the current folder, the number of environment lines, then
// "NAME=value" for each of the variables a Firebird tool reads that is set (FIREBIRD, ISC_USER,
// ISC_PASSWORD), the number of arguments, then each argument as the C runtime split the command
// line. (The relay still reads "E2E-RUN 2", the same without the environment lines.)
// Reply: frames of one type byte and a four-byte big-endian length: 'O' output bytes to write
// to standard output as they are, 'X' the four-byte big-endian exit status (the last frame).
// The relay's port comes from the environment variable E2E_RELAY_PORT.

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRelayUnreachable = 9009;
// What a Firebird tool reads from its environment: the kit root whose firebird.conf it reads, and
// the user and password it logs in with when its command line names none.
constexpr const wchar_t* kFirebirdVariables[] = {L"FIREBIRD", L"ISC_USER", L"ISC_PASSWORD"};

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

void WriteAll(HANDLE handle, const char* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr) || written == 0)
      return;
    data += written;
    size -= written;
  }
}

void Complain(const std::string& text) {
  std::string line = "e2e stand-in: " + text + "\r\n";
  WriteAll(GetStdHandle(STD_ERROR_HANDLE), line.data(), line.size());
}

bool SendAll(SOCKET socket, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    int n = send(socket, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool ReceiveExactly(SOCKET socket, char* buffer, size_t size) {
  size_t got = 0;
  while (got < size) {
    int n = recv(socket, buffer + got, static_cast<int>(size - got), 0);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

uint32_t BigEndian(const unsigned char* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         uint32_t{bytes[3]};
}

/// "NAME=value" lines of the Firebird variables that are set, after their count.
std::string EnvironmentLines() {
  std::string lines;
  int count = 0;
  for (const wchar_t* name : kFirebirdVariables) {
    wchar_t value[MAX_PATH * 4] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, static_cast<DWORD>(std::size(value)));
    if (length == 0 || length >= std::size(value)) continue;
    lines += ToUtf8(name) + "=" + ToUtf8(value) + "\n";
    ++count;
  }
  return std::to_string(count) + "\n" + lines;
}

std::string BuildRequest(int argc, wchar_t** argv) {
  wchar_t module[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, module, static_cast<DWORD>(std::size(module)));
  wchar_t folder[MAX_PATH * 4] = {};
  GetCurrentDirectoryW(static_cast<DWORD>(std::size(folder)), folder);
  // Whether this tool could ask on a console: the relay gives the Linux tool a terminal only then.
  HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  const bool has_console = console != INVALID_HANDLE_VALUE;
  if (has_console) CloseHandle(console);
  std::string request = "E2E-RUN 3\n" + std::string(has_console ? "console\n" : "no console\n") +
                        ToUtf8(module) + "\n" + ToUtf8(folder) + "\n" + EnvironmentLines() +
                        std::to_string(argc > 0 ? argc - 1 : 0) + "\n";
  for (int i = 1; i < argc; ++i) request += ToUtf8(argv[i]) + "\n";
  return request;
}

int RelayPort() {
  wchar_t value[32] = {};
  DWORD length = GetEnvironmentVariableW(L"E2E_RELAY_PORT", value, 32);
  if (length == 0 || length >= 32) return 0;
  return _wtoi(value);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int port = RelayPort();
  if (port <= 0 || port > 65535) {
    Complain("E2E_RELAY_PORT is not set");
    return kRelayUnreachable;
  }
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
    Complain("winsock did not start");
    return kRelayUnreachable;
  }
  SOCKET relay = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (relay == INVALID_SOCKET ||
      connect(relay, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Complain("the relay does not answer on 127.0.0.1:" + std::to_string(port));
    return kRelayUnreachable;
  }
  if (!SendAll(relay, BuildRequest(argc, argv))) {
    Complain("the request could not be sent");
    return kRelayUnreachable;
  }
  shutdown(relay, SD_SEND);

  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std::vector<char> payload;
  for (;;) {
    unsigned char header[5];
    if (!ReceiveExactly(relay, reinterpret_cast<char*>(header), sizeof header)) break;
    uint32_t size = BigEndian(header + 1);
    payload.resize(size);
    if (size > 0 && !ReceiveExactly(relay, payload.data(), size)) break;
    if (header[0] == 'O') {
      WriteAll(out, payload.data(), payload.size());
    } else if (header[0] == 'X' && size == 4) {
      closesocket(relay);
      WSACleanup();
      return static_cast<int>(BigEndian(reinterpret_cast<unsigned char*>(payload.data())));
    }
  }
  Complain("the relay closed the connection without an exit status");
  closesocket(relay);
  WSACleanup();
  return kRelayUnreachable;
}
