// Placeholder: this part is not built yet; every call fails clearly.

#include "host/windows_host.h"
#include "failure.h"

namespace updater {
namespace {
[[noreturn]] void NotBuilt() {
  throw Failure::Base("Função ainda não disponível nesta versão.");
}
}  // namespace

Host::StartResult WindowsHost::StartChild(const std::string&, std::uint16_t, const std::string&, std::unique_ptr<ChildProcess>*) { NotBuilt(); }
std::string WindowsHost::DecodeChildOutput(char*) { NotBuilt(); }

}  // namespace updater
