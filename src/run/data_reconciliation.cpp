/*
 * Compares two gbak runs by record counts and by index names, giving one Portuguese line per
 * difference. An empty result means that nothing differed.
 */
#include "run/data_reconciliation.h"

namespace updater {
namespace {

std::string RecordDifference(const std::string& table, std::uint64_t in_backup,
                             std::uint64_t in_restore) {
  return table + ": " + std::to_string(in_backup) + " registros no backup, " +
         std::to_string(in_restore) + " no restore";
}

}  // namespace

std::vector<std::string> RecordDifferences(const GbakOutput& backup, const GbakOutput& restore) {
  std::vector<std::string> lines;
  for (const TableCount& table : backup.tables()) {
    // A table missing from the restore counts as 0, so it is reported if the backup had 10 records
    // and passes if it had none.
    const std::uint64_t restored = restore.RecordsOf(table.name);
    if (restored != table.records) {
      lines.push_back(RecordDifference(table.name, table.records, restored));
    }
  }
  // A table with records that the backup never listed did not come from it either.
  for (const TableCount& table : restore.tables()) {
    // Tables the backup lists were compared above; without the lookup, a differing one would be
    // reported twice.
    if (table.records != 0 && !backup.FindTable(table.name)) {
      lines.push_back(RecordDifference(table.name, 0, table.records));
    }
  }
  return lines;
}

// Works one way only: an index found just in `after` gives no line.
std::vector<std::string> MissingIndices(const GbakOutput& before, const GbakOutput& after) {
  std::vector<std::string> lines;
  for (const std::string& index : before.indices()) {
    if (!after.HasIndex(index)) lines.push_back("Índice ausente: " + index);
  }
  return lines;
}

}  // namespace updater
