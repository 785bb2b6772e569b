// Placeholder: this part is not built yet; every call fails clearly.

#include "firebird/text_lines.h"
#include "failure.h"

namespace updater {
namespace {
[[noreturn]] void NotBuilt() {
  throw Failure::Base("Função ainda não disponível nesta versão.");
}
}  // namespace

void TextLines::Clear() { NotBuilt(); }
void TextLines::Add(std::string) { NotBuilt(); }
void TextLines::SetText(const std::string&) { NotBuilt(); }
std::string TextLines::Text() const { NotBuilt(); }
void TextLines::LoadFromBytes(const std::string&) { NotBuilt(); }
std::string TextLines::SaveToBytes() const { NotBuilt(); }
void TextLines::LoadFromFile(Host&, const std::string&) { NotBuilt(); }
void TextLines::SaveToFile(Host&, const std::string&) const { NotBuilt(); }

}  // namespace updater
