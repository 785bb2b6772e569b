#include "firebird/tool_outcomes.h"

#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {

std::vector<std::string> FailedStatements(std::string_view output) {
  TextLines lines;
  lines.SetText(std::string(output));
  std::vector<std::string> statements;
  std::string current;
  bool inside = false;
  for (const std::string& line : lines.lines()) {
    const std::string text = Trim(line);
    const bool starts = text.starts_with(kIsqlStatementFailed);
    // Closing comes before opening, so a second "Statement failed" right after the first ends one
    // statement and starts the next.
    if (inside && (starts || text.empty() || text.starts_with(kIsqlAfterLine))) {
      statements.push_back(current);
      inside = false;
    }
    if (starts) {
      current = text;
      inside = true;
    } else if (inside) {
      current += ' ';
      current += text;
    }
  }
  // Output that stops without a blank line still yields its last statement.
  if (inside) statements.push_back(current);
  return statements;
}

std::string RunProblem(const char* tool, const ChildOutcome& outcome) {
  // The exit code is looked at only for a child that started.
  if (!outcome.started) return std::string("o ") + tool + " não pôde ser iniciado.";
  if (outcome.exit_code == 0) return "";
  return std::string("o ") + tool + " terminou com o código " + std::to_string(outcome.exit_code) +
         ".";
}

std::vector<std::string> IsqlProblems(const ToolRun& run) {
  std::vector<std::string> problems = FailedStatements(run.output);
  if (problems.empty()) {
    std::string problem = RunProblem("isql", run.outcome);
    if (!problem.empty()) problems.push_back(problem);
  }
  return problems;
}

void Warn(RunLog& log, RunFindings& findings, const std::string& what, const std::string& detail) {
  log.Add("Aviso: " + what + ": " + detail);
  ++findings.warnings;
  findings.warning_texts.push_back(what + ": " + detail);
}

void LogDetail(RunLog& log, const std::string& what, const std::string& detail) {
  log.Add("Detalhe: " + what + ": " + detail);
}

}  // namespace updater
