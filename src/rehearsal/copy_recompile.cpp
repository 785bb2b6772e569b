// Every procedure, trigger and view of the Firebird 3 copy recompiled: the copy's metadata, as
// its `isql -x` writes it, run statement by statement into an empty database made with the
// copy's page size and default character set. A restore keeps the old compiled form of the
// code, so what does not compile here breaks on its first ALTER, or in the application.

#include <string>

#include "failure.h"
#include "firebird/tool_outcomes.h"
#include "host/host.h"
#include "rehearsal/copy_checks.h"
#include "rehearsal/extracted_metadata.h"
#include "rehearsal/missing_sources.h"
#include "rehearsal/recompile_report.h"
#include "rehearsal/recompile_script.h"
#include "rehearsal/rehearsal_commands.h"
#include "text/sql_text.h"

namespace updater {
namespace {

constexpr const char kSourcesScript[] = "__fontes.sql";
constexpr const char kRecompileScript[] = "__recompilar.sql";

using Level = RehearsalFinding::Level;

/// Runs the rehearsal kit's isql on a script it writes in the work folder (no password in it)
/// and gives isql's answer, which holds the customer's code: it goes to the program only.
std::string RunScript(const ChecksOnTheCopy& checks, const char* name, const std::string& text,
                      const CommandLine& command, ChildOutcome* outcome) {
  Host& host = checks.ctx.host;
  const std::string path = WorkScript(checks, name);
  host.WriteWholeFile(path, text);
  std::string output;
  *outcome = checks.kit_tools.Capture(
      command, 0, checks.ctx.log, false, [&output](std::string_view chunk) { output.append(chunk); },
      ChildEcho::CallerOnly, ChildOutputCode::Utf8);
  (void)host.RemoveFile(path);
  return output;
}

}  // namespace

std::string RecompileTheCopy(const ChecksOnTheCopy& checks, std::vector<RehearsalFinding>& findings) {
  const std::string& kit = checks.paths.kit_root;
  const std::string& copy = checks.paths.copy3;
  ChildOutcome outcome;

  std::string extracted;
  outcome = checks.kit_tools.Capture(
      rehearsal::EmbeddedExtractCommand(kit, copy), 0, checks.ctx.log, false,
      [&extracted](std::string_view chunk) { extracted.append(chunk); }, ChildEcho::CallerOnly,
      ChildOutputCode::Utf8);
  if (const std::string problem = RunProblem("isql", outcome); !problem.empty())
    throw Failure::Base("a extração do metadata da cópia falhou: " + problem);
  const std::optional<CreateDatabase> database = CreateDatabaseOf(extracted);
  if (!database)
    throw Failure::Base("a extração do metadata da cópia não diz a página nem o conjunto de "
                        "caracteres do banco.");
  const std::vector<MetadataStatement> statements = MetadataStatements(extracted);

  const MissingSources sources = ReadMissingSources(RunScript(
      checks, kSourcesScript,
      "CONNECT " + SqlLiteral(copy) + " USER 'SYSDBA';\n" + MissingSourcesQuery(),
      rehearsal::EmbeddedLookCommand(kit, WorkScript(checks, kSourcesScript)), &outcome));
  if (!sources.answered)
    throw Failure::Base("não foi possível saber quais objetos não têm código-fonte (" +
                        (sources.error.empty() ? RunProblem("isql", outcome) : sources.error) + ")");
  if (const std::string sentence = MissingSourcesSentence(sources.objects); !sentence.empty())
    findings.push_back({Level::Attention, sentence});

  const RecompileOutcome recompiled = RecompileFailures(
      statements,
      RunScript(checks, kRecompileScript,
                RecompileScript(*database, checks.paths.recompiled, statements),
                rehearsal::EmbeddedScriptFileCommand(kit, WorkScript(checks, kRecompileScript)), &outcome),
      sources.objects);
  if (!recompiled.not_created.empty())
    throw Failure::Base("não foi possível criar o banco vazio da recompilação: " +
                        recompiled.not_created);
  if (!recompiled.finished)
    throw Failure::Base("o isql parou antes do fim da recompilação (" +
                        RunProblem("isql", outcome) + ")");
  for (const RecompileFailure& failure : recompiled.failures)
    findings.push_back({Level::Attention, RecompileFailureSentence(failure)});
  return "Metadata da cópia recompilado num banco vazio do Firebird 3: " +
         std::to_string(statements.size()) + " instruções, " +
         std::to_string(recompiled.failures.size()) + " com falha";
}

}  // namespace updater
