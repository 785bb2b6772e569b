/*
 * Turns what a run proved into its closing lines. RunSummary picks them by option and then by what
 * each proof holds, so an optional proof that is absent leaves no line rather than a claim; the
 * line naming the migrated database rests on the option alone. The text depends on the arguments
 * only, with no state kept between calls.
 */
#include "wizard/run_summary.h"

#include "text/clock_text.h"

namespace updater {
namespace {


void AddAccessLines(const RunProofs& proofs, std::vector<std::string>& lines) {
  if (proofs.logins) {
    lines.push_back(
        " - acessos conferidos: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE e VGUSERSAUDE entram pela "
        "porta 3053;");
  }
  // A refusal is worded as a warning inside the summary, while NotTried adds nothing.
  switch (proofs.legacy_client) {
    case RunProofs::LegacyClient::GetsIn:
      lines.push_back(" - o cliente do Firebird 2.1 também entra pela porta 3053;");
      break;
    case RunProofs::LegacyClient::Refused:
      lines.push_back(
          " - ATENÇÃO: o cliente do Firebird 2.1 não entra pela porta 3053 (veja o log);");
      break;
    case RunProofs::LegacyClient::NotTried:
      break;
  }
}

}  // namespace

std::vector<std::string> RunSummary(const RunProofs& proofs, const SummaryFacts& facts) {
  // Milliseconds are cut to whole seconds, so 61999 counts as 61.
  std::vector<std::string> lines = {"Resumo da execução (" + HoursMinutesSeconds(facts.elapsed_ms / 1000) + "):"};
  if (facts.option.MigratesDatabase()) {
    // Three outcomes: listed tables give the counts, data without a list says that only the exit
    // code was checked, and no data gives no line.
    if (proofs.data && proofs.data->listed) {
      lines.push_back(" - dados conferidos: " + std::to_string(proofs.data->tables) +
                      " tabelas, " + std::to_string(proofs.data->records) + " registros e " +
                      std::to_string(proofs.data->indices) +
                      " índices iguais no backup e no restore na versão 3;");
    } else if (proofs.data) {
      lines.push_back(" - dados: o gbak não listou as tabelas; conferido o seu código de saída;");
    }
    if (proofs.texts) {
      lines.push_back(" - textos conferidos: " + std::to_string(proofs.texts->metadata) +
                      " textos dos metadados, " + std::to_string(proofs.texts->values) +
                      " valores UNICODE_FSS e " + std::to_string(proofs.texts->generators) +
                      " geradores iguais;");
    }
  }
  if (facts.option.ConfiguresDatabase()) AddAccessLines(proofs, lines);
  if (facts.option.MigratesDatabase())
    lines.push_back(" - banco de dados na versão 3: " + facts.database + ";");
  // Depends on the proof alone, whatever the option.
  if (proofs.firebird3_answers)
    lines.push_back(" - o Firebird 3 responde na porta 3053 e o SYSDBA entra;");
  // Ends the list with a period where the entries above end in semicolons, so a new entry belongs
  // before it.
  lines.push_back(" - log desta execução: " + facts.log_path + ".");
  return lines;
}

std::string FailureLogLine(const std::string& log_path) {
  return " Log desta execução: " + log_path + ".";
}

}  // namespace updater
