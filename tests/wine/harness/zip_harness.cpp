// zip_harness.exe PACKAGE TARGET_FOLDER: unpacks PACKAGE below TARGET_FOLDER (which ends with a
// backslash) through the Windows host. Exit status 0 on success; on a failure, its report
// ("kind: message", UTF-8) on standard output and exit status 1.

#include <cstdio>
#include <string>

#include "failure.h"
#include "funcoes.h"
#include "host/windows_host.h"
#include "host/windows_text.h"

// After the host's declarations; its members keep their names.
#include <windows.h>
#include <shellapi.h>
#undef CreateDirectory
#undef DeleteFile

namespace {

// The folder and message operations of the Windows host come from other parts of the program;
// this stands in for them so that the extraction is tested on its own.
class ExtractionHost : public updater::WindowsHost {
 public:
  bool CreateDirectory(const std::string& path) override {
    return CreateDirectoryW(updater::Widen(path).c_str(), nullptr) != FALSE;
  }
  std::string SystemMessage(std::uint32_t code) override {
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = n ? updater::Narrow(std::wstring(text, n)) : std::string();
    LocalFree(text);
    return message;
  }
  bool DeleteFile(const std::string& path) override {
    return DeleteFileW(updater::Widen(path).c_str()) != FALSE;
  }
};

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 3) {
    std::fputs("usage: zip_harness PACKAGE TARGET_FOLDER\\\n", stderr);
    return 2;
  }
  ExtractionHost host;
  try {
    updater::ExtractZip(host, updater::Narrow(argv[1]), updater::Narrow(argv[2]));
  } catch (const updater::Failure& failure) {
    const std::string report = failure.report() + "\n";
    std::fwrite(report.data(), 1, report.size(), stdout);
    return 1;
  }
  return 0;
}
