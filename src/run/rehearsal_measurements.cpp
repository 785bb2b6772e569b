/*
 * Turns a rehearsal's measurements into checksummed text and back, and derives the night's
 * estimate from them. Reading is all or nothing: a damaged text, a missing fixed field or a bad
 * number yields no measurements. A caller then checks with MeasuredTheSameDatabase that they fit
 * the database at hand before using the record counts or times.
 */
#include "run/rehearsal_measurements.h"

#include <cstdio>

#include "host/time_stamp.h"
#include "recovery/checksummed_lines.h"
#include "text/ascii_case.h"
#include "text/clock_text.h"

namespace updater {
namespace {

// Keeps table names apart from the fixed keys: a table named "banco" is written as
// "registros.banco".
constexpr const char kTablePrefix[] = "registros.";

struct Phase {
  const char* key;
  std::uint64_t RehearsalMeasurements::*ms;
};
// Drives both writing and reading. ReadMeasurements requires every key here, so adding or renaming
// one makes files written earlier unreadable.
constexpr Phase kPhases[] = {
    {"backup_ms", &RehearsalMeasurements::backup_ms},
    {"restore21_ms", &RehearsalMeasurements::restore21_ms},
    {"scripts_ms", &RehearsalMeasurements::scripts_ms},
    {"segundo_backup_ms", &RehearsalMeasurements::second_backup_ms},
    {"restore3_ms", &RehearsalMeasurements::restore3_ms},
    {"inicio_de_ferramenta_ms", &RehearsalMeasurements::tool_start_ms},
};

}  // namespace

std::string FormatMeasurements(const RehearsalMeasurements& m) {
  std::string text;
  AddField(text, "banco", m.database);
  AddField(text, "tamanho", std::to_string(m.size));
  AddField(text, "gravado", FileNameStamp(m.written));
  for (const Phase& phase : kPhases) AddField(text, phase.key, std::to_string(m.*phase.ms));
  for (const auto& [table, records] : m.records)
    AddField(text, kTablePrefix + table, std::to_string(records));
  // The checksum comes last, once every field is in the text.
  return WithChecksum(std::move(text));
}

std::optional<RehearsalMeasurements> ReadMeasurements(const std::string& bytes) {
  const CheckedFields checked = ReadChecksummed(bytes);
  if (!checked.why.empty()) return std::nullopt;
  RehearsalMeasurements m;
  const std::string* database = FieldValue(checked.fields, "banco");
  const std::string* size = FieldValue(checked.fields, "tamanho");
  const std::string* written = FieldValue(checked.fields, "gravado");
  // The null tests come first, so no missing field is dereferenced.
  if (!database || !size || !written || !ReadFieldNumber(*size, &m.size) ||
      !ParseFileNameStamp(*written, &m.written))
    return std::nullopt;
  m.database = *database;
  for (const Phase& phase : kPhases) {
    const std::string* value = FieldValue(checked.fields, phase.key);
    if (!value || !ReadFieldNumber(*value, &(m.*phase.ms))) return std::nullopt;
  }
  const std::string prefix = kTablePrefix;
  for (const auto& [key, value] : checked.fields) {
    if (key.rfind(prefix, 0) != 0) continue;
    std::uint64_t records = 0;
    // One unreadable count rejects the whole file; skipping it would leave the total of records
    // too low.
    if (!ReadFieldNumber(value, &records)) return std::nullopt;
    m.records[key.substr(prefix.size())] = records;
  }
  return m;
}

bool MeasuredTheSameDatabase(const RehearsalMeasurements& measured, const std::string& database,
                             std::uint64_t size) {
  if (!EqualsIgnoringAsciiCase(measured.database, database)) return false;
  // Subtracts the smaller from the larger, since the sizes are unsigned.
  const std::uint64_t difference = size > measured.size ? size - measured.size : measured.size - size;
  // Whole-number form of the 10 % limit, both ends included: a measured size of 1000 accepts 900
  // to 1100, and 1101 fails because 1010 exceeds 1000.
  return difference * 10 <= measured.size;
}

std::uint64_t NightSeconds(const RehearsalMeasurements& m, std::uint64_t pauses_ms,
                           std::uint64_t other_tool_starts) {
  const std::uint64_t ms = m.backup_ms + m.restore21_ms + m.scripts_ms + m.second_backup_ms +
                           m.restore3_ms + pauses_ms + other_tool_starts * m.tool_start_ms;
  // Adding 999 rounds up: 61,001 ms become 62 seconds, and 61,000 stay 61.
  return (ms + 999) / 1000;
}

// The units differ: the night comes in seconds, while the phases go to MinutesSeconds in
// milliseconds.
std::string NightEstimateLine(const RehearsalMeasurements& m, std::uint64_t night_seconds) {
  return "Tempo estimado da noite da migração: " + HoursMinutesSeconds(night_seconds) +
         " (ensaio: backup " + MinutesSeconds(m.backup_ms) + ", restore no 2.1 " +
         MinutesSeconds(m.restore21_ms) + ", scripts " + MinutesSeconds(m.scripts_ms) +
         ", backup " + MinutesSeconds(m.second_backup_ms) + ", restore no Firebird 3 " +
         MinutesSeconds(m.restore3_ms) + "; mais as pausas e os serviços).";
}

}  // namespace updater
