/*
 * Builds the wizard's console texts as lists of lines and prints nothing itself; the driver writes
 * them out. The banner and menu are fixed, while the notices are filtered from one table by asking
 * the chosen option what it does.
 */
#include "wizard/dialogue.h"

namespace updater::dialogue {
namespace {

// Parentheses matter here: braces would make a two-character string from the codes 68 and '*'.
// These strings stand above the table because it copies them during start-up, in order of
// definition.
const std::string kStars68(68, '*');
const std::string kStars25(25, '*');
const std::string kDashes68(68, '-');

// What an option does that shows a notice.
using ShownFor = bool (Option::*)() const;
// Every option shows the notice.
constexpr ShownFor kEveryOption = nullptr;

struct Notice {
  std::string text;
  // Null means no condition, so it must be compared before it is called through.
  ShownFor shown_for;
};

// Row order is screen order. An option for which all three predicates are false gets the nine
// unconditional rows, ending with a blank one. The prompt's rows stay last because the driver
// waits for ENTER right after showing the list.
const Notice kNotices[] = {
    {kStars68, kEveryOption},
    {"ATENÇÃO!!! Aguarde o término de todos os processos.", kEveryOption},
    {"", kEveryOption},
    {"Por Favor NÃO fechar as janelas enquanto elas estiverem em execução.", kEveryOption},
    {kDashes68, kEveryOption},
    {"", kEveryOption},
    {"Pré requisitos:", &Option::ConfiguresDatabase},
    {"", &Option::ConfiguresDatabase},
    {" 1. O banco de dados do cliente deve estar atualizado com a versão mais recente.",
     &Option::ConfiguresDatabase},
    {" 2. Servidor Firebird 2.1 iniciado como serviço.", &Option::MigratesDatabase},
    {"", &Option::ConfiguresDatabase},
    {"Observação: ", kEveryOption},
    {" Após a instalação o Firebird 3 estará funcionando na porta 3053.", kEveryOption},
    {"", kEveryOption},
    {kPressEnterToContinue, &Option::AsksToContinue},
    {kDashes68, &Option::AsksToContinue},
    {"", &Option::AsksToContinue},
};

}  // namespace

std::string VersionLine(const std::string& version) { return "**** VERSÃO " + version + " ****"; }

std::vector<std::string> BannerTop() { return {kStars68, kStars25}; }

// The first row closes the frame that the banner's 25 stars open, with the version line printed
// between them.
std::vector<std::string> MenuLines() {
  return {
      kStars25,
      "",
      "Informe uma das opções de instalação:",
      "",
      "Digite 1 para instalação somente do Firebird 3",
      "Digite 2 para migração de um banco de dados 2.1 para 3.0",
      "Digite 3 para configurar usuários e privilégios em um banco de dados da versão 3",
      "Digite 4 para instalação completa (Firebird, Migração, Configuração)",
      kDashes68,
      "Digite uma das opções e pressione <ENTER>",
      "",
  };
}

std::vector<std::string> NoticeLines(Option option) {
  std::vector<std::string> lines;
  for (const Notice& notice : kNotices)
    if (notice.shown_for == kEveryOption || (option.*notice.shown_for)())
      lines.push_back(notice.text);
  return lines;
}

}  // namespace updater::dialogue
