#include "wizard/run_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater {
namespace {

using Lines = std::vector<std::string>;

constexpr const char kLog[] = " - log desta execução: C:\\Migracao\\Updater-09032021-140507.log.";

SummaryFacts Facts(int option) {
  return {*Option::FromNumber(option), 3'725'400, "\"C:\\Dados\\V3_BANCO.FDB\"",
          "C:\\Migracao\\Updater-09032021-140507.log"};
}

RunProofs Migrated() {
  RunProofs proofs;
  proofs.data = RunProofs::Data{true, 12, 48'213, 31};
  proofs.texts = RunProofs::Texts{240, 1'532, 7};
  proofs.logins = true;
  proofs.legacy_client = RunProofs::LegacyClient::GetsIn;
  return proofs;
}

TEST(RunSummary, SaysWhatEachOptionProvedAndWhereTheLogIs) {
  const std::string head = "Resumo da execução (01:02:05):";
  const std::string data =
      " - dados conferidos: 12 tabelas, 48213 registros e 31 índices iguais no backup e no "
      "restore na versão 3;";
  const std::string texts =
      " - textos conferidos: 240 textos dos metadados, 1532 valores UNICODE_FSS e 7 geradores "
      "iguais;";
  const std::string logins =
      " - acessos conferidos: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE e VGUSERSAUDE entram pela "
      "porta 3053;";
  const std::string legacy = " - o cliente do Firebird 2.1 também entra pela porta 3053;";
  const std::string database = " - banco de dados na versão 3: \"C:\\Dados\\V3_BANCO.FDB\";";

  RunProofs option1;
  option1.firebird3_answers = true;
  RunProofs option3;
  option3.logins = true;
  option3.legacy_client = RunProofs::LegacyClient::Refused;
  RunProofs unlisted = Migrated();
  unlisted.data = RunProofs::Data{};
  unlisted.legacy_client = RunProofs::LegacyClient::NotTried;

  struct Case {
    int option;
    RunProofs proofs;
    Lines lines;
  } cases[] = {
      {4, Migrated(), {head, data, texts, logins, legacy, database, kLog}},
      {2, Migrated(), {head, data, texts, logins, legacy, database, kLog}},
      {2, unlisted,
       {head, " - dados: o gbak não listou as tabelas; conferido o seu código de saída;", texts,
        logins, database, kLog}},
      {3, option3,
       {head, logins,
        " - ATENÇÃO: o cliente do Firebird 2.1 não entra pela porta 3053 (veja o log);", kLog}},
      {1, option1, {head, " - o Firebird 3 responde na porta 3053 e o SYSDBA entra;", kLog}},
  };
  for (const Case& c : cases) EXPECT_EQ(RunSummary(c.proofs, Facts(c.option)), c.lines) << c.option;
}

TEST(RunSummary, AFailureReportEndsWithWhereItsLogIs) {
  EXPECT_EQ(FailureLogLine("C:\\Migracao\\Updater-09032021-140507.log"),
            " Log desta execução: C:\\Migracao\\Updater-09032021-140507.log.");
}

}  // namespace
}  // namespace updater
