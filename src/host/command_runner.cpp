// Placeholder: this part is not built yet; every call fails clearly.

#include "funcoes.h"
#include "failure.h"

namespace updater {
namespace {
[[noreturn]] void NotBuilt() {
  throw Failure::Base("Função ainda não disponível nesta versão.");
}
}  // namespace

void TFuncoes::CaptureConsoleOutput(Context&, const std::string&, std::uint16_t, LogList&, bool) { NotBuilt(); }

}  // namespace updater
