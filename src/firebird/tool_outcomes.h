#pragma once

// How the tools of a run ended, beyond gbak: each child's exit status and output are looked at,
// and what went wrong is logged. A warning ("Aviso: ...") does not stop the run but makes one
// that completes end with exit status 2; a detail ("Detalhe: ...") is only logged, for the
// security procedures, which the login check judges instead.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "firebird/command_runner.h"
#include "site_services.h"

namespace updater {


// How isql marks a failed statement, and the line that ends its report on one in a script.
inline constexpr std::string_view kIsqlStatementFailed = "Statement failed";
inline constexpr std::string_view kIsqlAfterLine = "After line ";

/// The statements isql reports as failed, in order: each from its "Statement failed" line to
/// the next blank line, the next "Statement failed" or isql's "After line … in file …" line
/// (which is left out), its lines joined by one blank.
std::vector<std::string> FailedStatements(std::string_view output);

/// "o {tool} não pôde ser iniciado." or "o {tool} terminou com o código {n}."; "" for a run
/// that ended with 0.
std::string RunProblem(const char* tool, const ChildOutcome& outcome);

/// An isql run on a script: every failed statement, or the run's own problem when none failed
/// (isql goes on after a failed statement and may still end with 0).
std::vector<std::string> IsqlProblems(const ToolRun& run);

/// Logs "Aviso: {what}: {detail}" and counts it among the run's warnings.
void Warn(RunLog& log, RunFindings& findings, const std::string& what, const std::string& detail);
/// Logs "Detalhe: {what}: {detail}" (not a warning).
void LogDetail(RunLog& log, const std::string& what, const std::string& detail);

}  // namespace updater
