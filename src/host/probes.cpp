// Placeholder: this part is not built yet; every call fails clearly.

#include "funcoes.h"
#include "failure.h"

namespace updater {
namespace {
[[noreturn]] void NotBuilt() {
  throw Failure::Base("Função ainda não disponível nesta versão.");
}
}  // namespace

std::string TFuncoes::GetEnvVarValue(Host&, const std::string&) { NotBuilt(); }
std::string TFuncoes::GetAppVersionStr(Host&) { NotBuilt(); }

}  // namespace updater
