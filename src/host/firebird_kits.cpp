// Placeholder: this part is not built yet; every call fails clearly.

#include "host/firebird_kits.h"
#include "failure.h"

namespace updater {
namespace {
// The noreturn attribute lets the value-returning functions below do without a return statement;
// if this call came back, they would run off their end, which is undefined behaviour.
[[noreturn]] void NotBuilt() {
  throw Failure::Base("Função ainda não disponível nesta versão.");
}
}  // namespace

namespace kits {
// These definitions stand unqualified inside the namespace, so a parameter list that differs from
// its declaration compiles as a new overload and shows up only when linking.
std::string KitRoot(const std::string&, Kit) { NotBuilt(); }
std::string ToolFolder(const std::string&, Kit) { NotBuilt(); }
std::string ServiceCommand(ServiceAction, const std::string&) { NotBuilt(); }
std::string InstallServiceCommand(const std::string&, Kit) { NotBuilt(); }
std::string BackupCommand(const std::string&, const std::string&, const std::string&, const std::string&) { NotBuilt(); }
std::string RestoreCommand(const std::string&, Kit, const std::string&, const std::string&, const std::string&) { NotBuilt(); }
std::string IsqlServerCommand(const std::string&, Kit, const std::string&, const std::string&, const std::string&) { NotBuilt(); }
std::string IsqlLocalCommand(const std::string&, const std::string&, const std::string&) { NotBuilt(); }
}  // namespace kits

}  // namespace updater
