// Placeholder: this part is not built yet; every call fails clearly.

#include "funcoes.h"
#include "failure.h"

namespace updater {
namespace {
[[noreturn]] void NotBuilt() {
  throw Failure::Base("Função ainda não disponível nesta versão.");
}
}  // namespace

std::int32_t ReadOptionNumber(const std::string&) { NotBuilt(); }

}  // namespace updater
