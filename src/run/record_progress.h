#pragma once

// How far a gbak step has carried the data: the records its output has counted so far against
// the records that the backup before it listed, and the time left at the pace of the records
// done so far. Records stand in for the work because gbak names nothing else as it goes; a
// table of wide rows thus moves the share more slowly than one of narrow rows.

#include <cstdint>
#include <optional>

namespace updater {

struct RecordProgress {
  /// Rounded down, so that 100 means every record is in.
  unsigned percent = 0;
  /// Whole seconds, rounded to the nearest but at least 1; nullopt until some records are done
  /// and some time has passed (there is no pace yet), and once every record is in (what a
  /// restore does then, activating its indices, is not counted in records).
  std::optional<std::uint64_t> seconds_left;
};

/// `done` of `total` records after `data_elapsed_ms` of data; nullopt when the total is 0 (the
/// earlier listing named no records, or there was none). A count beyond the total reads as the
/// total: the check after the step reports the difference.
std::optional<RecordProgress> EstimateRecordProgress(std::uint64_t done, std::uint64_t total,
                                                     std::uint64_t data_elapsed_ms);

}  // namespace updater
