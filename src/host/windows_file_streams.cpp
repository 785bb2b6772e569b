// Placeholder: this part is not built yet; every call fails clearly.

#include "host/windows_host.h"
#include "failure.h"

namespace updater {
namespace {
[[noreturn]] void NotBuilt() {
  throw Failure::Base("Função ainda não disponível nesta versão.");
}
}  // namespace

std::unique_ptr<InputFile> WindowsHost::OpenForRead(const std::string&) { NotBuilt(); }
std::unique_ptr<OutputFile> WindowsHost::CreateForWrite(const std::string&) { NotBuilt(); }

}  // namespace updater
