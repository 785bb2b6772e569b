// Reads standard input through the Windows host the way the wizard does, then reads what is left
// directly, to show that a line read takes nothing past its line end. Each result is written back
// through the host as one line.

#include <windows.h>

#include <string>

#include "host/windows/windows_host.h"

int main() {
  updater::WindowsHost host;
  std::string first = host.ReadLine();
  std::string second = host.ReadLine();
  host.WriteLine("1:[" + first + "]");
  host.WriteLine("2:[" + second + "]");
  // The next line, read with plain ReadFile as a child process that inherited the handle would.
  std::string rest;
  char c;
  DWORD n = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n == 1 && c != '\n')
    rest.push_back(c);
  host.WriteLine("rest:[" + rest + "]");
  std::string last = host.ReadLine();
  host.WriteLine("3:[" + last + "]");
  std::string after_end = host.ReadLine();
  host.WriteLine("end:[" + after_end + "]");
  return 0;
}
