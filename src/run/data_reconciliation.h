#pragma once

// The comparison of what one gbak run wrote with what the next one read back or wrote again:
// every table with its record count, and every index. Each difference becomes one line of the
// message that stops the run.

#include <string>
#include <vector>

#include "firebird/gbak_output.h"

namespace updater {

/// "<table>: <n> registros no backup, <m> no restore" for every table whose count differs; a
/// table that the restore does not list holds no record.
std::vector<std::string> RecordDifferences(const GbakOutput& backup, const GbakOutput& restore);

/// "Índice ausente: <name>" for every index of `before` that `after` lacks.
std::vector<std::string> MissingIndices(const GbakOutput& before, const GbakOutput& after);

}  // namespace updater
