// Holds a file open as another program on a site would (an antivirus, a backup agent, an
// application's own server): read and write shared, delete not, so that the file cannot be
// moved or deleted while it is held.
//
//   hold_file.exe FILE READY STOP
//
// The paths are the test's own, in ASCII. Opens FILE, then creates the file READY, and holds FILE until the file STOP exists (or two
// minutes have passed). Exits with 1 when FILE cannot be opened.

#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  HANDLE held = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  HANDLE ready = CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  for (int waited = 0; waited < 1200; ++waited) {
    if (GetFileAttributesA(argv[3]) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(100);
  }
  CloseHandle(held);
  return 0;
}
