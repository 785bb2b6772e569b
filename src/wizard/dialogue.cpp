#include "wizard/dialogue.h"

namespace updater::dialogue {
namespace {

const std::string kStars68(68, '*');
const std::string kStars25(25, '*');
const std::string kDashes68(68, '-');

struct Notice {
  std::string text;
  bool shown_for[5];  // index: option 1 to 4 (0 unused)
};

const Notice kNotices[] = {
    {kStars68, {false, true, true, true, true}},
    {"ATENÇÃO!!! Aguarde o término de todos os processos.", {false, true, true, true, true}},
    {"", {false, true, true, true, true}},
    {"Por Favor NÃO fechar as janelas enquanto elas estiverem em execução.",
     {false, true, true, true, true}},
    {kDashes68, {false, true, true, true, true}},
    {"", {false, true, true, true, true}},
    {"Pré requisitos:", {false, false, true, true, true}},
    {"", {false, false, true, true, true}},
    {" 1. O banco de dados do cliente deve estar atualizado com a versão mais recente.",
     {false, false, true, true, true}},
    {" 2. Servidor Firebird 2.1 iniciado como serviço.", {false, false, true, false, true}},
    {"", {false, false, true, true, true}},
    {"Observação: ", {false, true, true, true, true}},
    {" Após a instalação o Firebird 3 estará funcionando na porta 3053.",
     {false, true, true, true, true}},
    {"", {false, true, true, true, true}},
    {"Para continuar pressione <ENTER>, caso contrário feche esta janela.",
     {false, false, true, true, true}},
    {kDashes68, {false, false, true, true, true}},
    {"", {false, false, true, true, true}},
};

}  // namespace

std::string VersionLine(const std::string& version) { return "**** VERSÃO " + version + " ****"; }

std::vector<std::string> BannerTop() { return {kStars68, kStars25}; }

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

std::vector<std::string> NoticeLines(int option) {
  std::vector<std::string> lines;
  if (option < 1 || option > 4) return lines;
  for (const Notice& notice : kNotices)
    if (notice.shown_for[option]) lines.push_back(notice.text);
  return lines;
}

bool AsksToContinue(int option) { return option >= 2 && option <= 4; }

}  // namespace updater::dialogue
