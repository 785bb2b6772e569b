// zip_harness.exe PACKAGE TARGET_FOLDER: unpacks PACKAGE below TARGET_FOLDER (which ends with a
// backslash) through the Windows host. Exit status 0 on success; on a failure, its report
// ("kind: message", UTF-8) on standard output and exit status 1.

#include <windows.h>
#include <shellapi.h>

#include "host/windows/windows_host.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "failure.h"
#include "package/zip_extract.h"
#include "funcoes.h"
#include "host/windows/windows_text.h"

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 3) {
    std::fputs("usage: zip_harness PACKAGE TARGET_FOLDER\\\n", stderr);
    return 2;
  }
  updater::WindowsHost host;
  try {
    updater::ExtractZip(host, updater::Narrow(argv[1]), updater::Narrow(argv[2]));
  } catch (const updater::Failure& failure) {
    const std::string report = failure.report() + "\n";
    _setmode(_fileno(stdout), _O_BINARY);  // the report's bytes as they are
    std::fwrite(report.data(), 1, report.size(), stdout);
    return 1;
  }
  return 0;
}
