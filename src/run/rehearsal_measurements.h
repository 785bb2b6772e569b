#pragma once

// What a rehearsal measured, kept in the program folder (`Ensaio-medidas.txt`) for the night:
// the database it rehearsed (path, size, last write), each table's records, and how long each
// phase of the recipe took, with what starting one tool costs on this machine. The night that
// runs on the same database reads them for its estimate of the time left.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/console.h"

namespace updater {

inline constexpr const char kMeasurementsFileName[] = "Ensaio-medidas.txt";

struct RehearsalMeasurements {
  std::string database;
  std::uint64_t size = 0;
  LocalTime written;
  std::map<std::string, std::uint64_t> records;  // by table
  // How long each phase of the night's recipe took on the copies, in milliseconds.
  std::uint64_t backup_ms = 0;
  std::uint64_t restore21_ms = 0;
  std::uint64_t scripts_ms = 0;
  std::uint64_t second_backup_ms = 0;
  std::uint64_t restore3_ms = 0;
  std::uint64_t tool_start_ms = 0;  // starting one tool, as the rehearsal's own starts took
};

/// The file's text: "key=value" lines closed by their checksum (as the journal is).
std::string FormatMeasurements(const RehearsalMeasurements& measured);
/// The measurements, or nothing when the text is not a whole file of them.
std::optional<RehearsalMeasurements> ReadMeasurements(const std::string& bytes);

/// Whether the night works on the database the rehearsal measured: the same path (in any
/// letter case) and a size within 10 % of the measured one.
bool MeasuredTheSameDatabase(const RehearsalMeasurements& measured, const std::string& database,
                             std::uint64_t size);

/// What the night takes: the phases the rehearsal measured, which the night runs on the same
/// data, plus its fixed pauses and its other tool starts (services, looks, login checks) at the
/// start cost measured. In seconds, rounded up.
std::uint64_t NightSeconds(const RehearsalMeasurements& measured, std::uint64_t pauses_ms,
                           std::uint64_t other_tool_starts);

/// "Tempo estimado da noite da migração: <hh:mm:ss> (ensaio: backup <m:ss>, restore no 2.1
/// <m:ss>, scripts <m:ss>, backup <m:ss>, restore no Firebird 3 <m:ss>; mais as pausas e os
/// serviços)."
std::string NightEstimateLine(const RehearsalMeasurements& measured, std::uint64_t night_seconds);

}  // namespace updater
