#pragma once

// The end of a run that completed: what it proved, and where its log is, right before the blank
// line that precedes the closing line, on the console and in the run log.

#include <cstdint>
#include <string>
#include <vector>

#include "firebird/option.h"
#include "run_proofs.h"

namespace updater {

struct SummaryFacts {
  Option option;
  std::uint64_t elapsed_ms = 0;  // from the first step to the summary
  std::string database;          // the database as the closing notice names it (quoted)
  std::string log_path;          // the full path of the run log
};

/// "Resumo da execução (<hh:mm:ss>):", then a line for each proof of the option, then
/// " - log desta execução: <path>.".
std::vector<std::string> RunSummary(const RunProofs& proofs, const SummaryFacts& facts);

/// " Log desta execução: <path>.", the last line of a failure report whose log was written.
std::string FailureLogLine(const std::string& log_path);

}  // namespace updater
