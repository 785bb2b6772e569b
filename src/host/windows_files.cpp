// Placeholder: this part is not built yet; every call fails clearly.

#include "host/windows_host.h"
#include "failure.h"

namespace updater {
namespace {
// Throws instead of returning, so no caller can take a false or an empty string for a real answer
// about a file. The noreturn mark lets the methods below that promise a value end without a return
// statement.
[[noreturn]] void NotBuilt() {
  throw Failure::Base("Função ainda não disponível nesta versão.");
}
}  // namespace

bool WindowsHost::FileExists(const std::string&) { NotBuilt(); }
bool WindowsHost::DirectoryExists(const std::string&) { NotBuilt(); }
std::string WindowsHost::FindFirstFile(const std::string&) { NotBuilt(); }
bool WindowsHost::MoveFile(const std::string&, const std::string&) { NotBuilt(); }
bool WindowsHost::CopyFile(const std::string&, const std::string&) { NotBuilt(); }
bool WindowsHost::DeleteFile(const std::string&) { NotBuilt(); }
bool WindowsHost::CreateDirectory(const std::string&) { NotBuilt(); }
std::string WindowsHost::ReadWholeFile(const std::string&) { NotBuilt(); }
// Throws before touching the path, so an existing file keeps its content.
void WindowsHost::WriteWholeFile(const std::string&, const std::string&) { NotBuilt(); }

}  // namespace updater
