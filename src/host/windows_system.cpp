// Placeholder: this part is not built yet; every call fails clearly.

#include "host/windows_host.h"
#include "failure.h"

namespace updater {
namespace {
// Being [[noreturn]], it lets the members below that return a value have a body with no return
// statement.
[[noreturn]] void NotBuilt() {
  throw Failure::Base("Função ainda não disponível nesta versão.");
}
}  // namespace

// The constructor, unlike the members below it, does not call NotBuilt, so a host can be created
// before any call fails.
WindowsHost::WindowsHost() {}
LocalTime WindowsHost::Now() { NotBuilt(); }
void WindowsHost::Sleep(unsigned) { NotBuilt(); }
std::vector<std::string> WindowsHost::Arguments() { NotBuilt(); }
std::string WindowsHost::ProgramPath() { NotBuilt(); }
std::optional<std::string> WindowsHost::EnvironmentVariable(const std::string&) { NotBuilt(); }
bool WindowsHost::ReadFileVersion(const std::string&, FileVersion*) { NotBuilt(); }
std::uint32_t WindowsHost::LastErrorCode() { NotBuilt(); }
std::string WindowsHost::SystemMessage(std::uint32_t) { NotBuilt(); }

}  // namespace updater
