// Every value compared, right after the restore on Firebird 3 and before anything writes to that
// copy: each column of each user table is read on the 2.1 copy (through the 2.1 server) and on
// the Firebird 3 copy (embedded), as it streams, and only the digests and the differences are
// logged.

#include <string>

#include "failure.h"
#include "firebird/tool_outcomes.h"
#include "host/host.h"
#include "rehearsal/column_digests.h"
#include "rehearsal/copy_checks.h"
#include "rehearsal/legacy_queries.h"
#include "rehearsal/rehearsal_commands.h"
#include "text/sql_text.h"

namespace updater {
namespace {

constexpr const char kDigestScript[] = "__valores.sql";

// Builds the failure's sentence for either copy, `copy` being the Portuguese words that name it.
// The reader's error comes first, then the tool's outcome; when both are empty the only thing left
// to say is that the answer stopped early.
std::string Unread(const char* copy, const ColumnDigests& read, const ChildOutcome& outcome) {
  std::string why = read.error;
  if (why.empty()) why = RunProblem("isql", outcome);
  if (why.empty()) why = "a resposta do isql terminou antes do fim";
  return std::string("não foi possível ler os valores da cópia ") + copy + " (" + why + ").";
}

}  // namespace

// The findings parameter has no name because this phase adds none: a column that differs blocks
// the rehearsal, and agreement is told in the returned sentence.
std::string CompareTheValues(const ChecksOnTheCopy& checks, std::vector<RehearsalFinding>&) {
  Context& ctx = checks.ctx;
  // The reader takes isql's answer chunk by chunk, so the whole text of the values is never
  // gathered in a string here.
  ColumnDigestReader legacy_reader;
  const ChildOutcome legacy_outcome = AskThe21Server(
      ctx.tools, ctx.secret_files, ctx.state, ctx.credentials, checks.paths.copy21,
      ColumnDigestQueries(), [&legacy_reader](std::string_view chunk) { legacy_reader.Feed(chunk); });
  // Finish comes after the tool has returned, when no more chunks can arrive. An incomplete answer
  // is refused before any comparison, since columns never read would otherwise look like
  // differences.
  const ColumnDigests legacy = legacy_reader.Finish();
  if (!legacy.complete || !legacy.error.empty())
    throw Failure::Base(Unread("do 2.1", legacy, legacy_outcome));

  const std::string script = WorkScript(checks, kDigestScript);
  // The dialect is set before CONNECT because isql applies it to the connection it then opens.
  // ColumnDigestQueries gives the same queries for both copies, which is what makes the two sets
  // of digests comparable.
  ctx.host.WriteWholeFile(script, "SET SQL DIALECT 3;\r\nCONNECT " + SqlLiteral(checks.paths.copy3) +
                                      " USER 'SYSDBA';\r\n" + ColumnDigestQueries());
  ColumnDigestReader firebird3_reader;
  const ChildOutcome firebird3_outcome = checks.kit_tools.Capture(
      rehearsal::EmbeddedLookCommand(checks.paths.kit_root, script), 0, ctx.log, false,
      [&firebird3_reader](std::string_view chunk) { firebird3_reader.Feed(chunk); },
      ChildEcho::CallerOnly, ChildOutputCode::Utf8);
  (void)ctx.host.RemoveFile(script);
  const ColumnDigests firebird3 = firebird3_reader.Finish();
  if (!firebird3.complete || !firebird3.error.empty())
    throw Failure::Base(Unread("do Firebird 3", firebird3, firebird3_outcome));

  // What the restore did with the texts goes into the comparison along with both sets of digests.
  const std::vector<std::string> differences =
      DigestDifferences(legacy, firebird3, checks.switches.data);
  if (!differences.empty()) {
    std::string message = "os valores de " + std::to_string(differences.size()) +
                          " coluna(s) não chegaram iguais ao Firebird 3:";
    // Each difference goes to the log on a line of its own and also into the failure's message, so
    // neither depends on the other being read.
    for (const std::string& line : differences) {
      ctx.log.Add("Ensaio: " + line);
      message += " " + line;
    }
    throw Failure::Base(message);
  }
  const std::string agreement = DigestAgreement(legacy);
  ctx.log.Add(agreement);
  // The last character of the sentence is dropped so that the clause after the semicolon can
  // continue it; the log line above keeps the whole sentence.
  return agreement.substr(0, agreement.size() - 1) +
         "; cada cópia foi lida uma vez";
}

}  // namespace updater
