// Placeholder: this part is not built yet; every call fails clearly.

#include "funcoes.h"
#include "failure.h"

namespace updater {
namespace {
[[noreturn]] void NotBuilt() {
  throw Failure::Base("Função ainda não disponível nesta versão.");
}
}  // namespace

void TFuncoes::CriaSYSDBA(Context&, const std::string&, const std::string&) { NotBuilt(); }
void TFuncoes::ChangeDatabaseConf(Context&) { NotBuilt(); }
void TFuncoes::BuildPrivileges(Context&) { NotBuilt(); }

}  // namespace updater
