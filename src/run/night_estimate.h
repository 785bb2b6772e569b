#pragma once

// How long the night takes on this site, from what a rehearsal measured: the phases it ran on
// the same data, the fixed pauses of the night's step table, and the night's other tool starts
// at the start cost measured.

#include <cstdint>

#include "run/rehearsal_measurements.h"

namespace updater {

struct NightShape {
  std::uint64_t pauses_ms = 0;
  std::uint64_t other_tool_starts = 0;
};

/// The pauses and the tool starts outside the measured phases of option 4's night, on a site
/// with or without a Firebird_1_5 folder.
NightShape ShapeOfTheNight(bool firebird15);

/// The night's estimate in seconds.
inline std::uint64_t NightSecondsFor(const RehearsalMeasurements& measured, bool firebird15) {
  const NightShape shape = ShapeOfTheNight(firebird15);
  return NightSeconds(measured, shape.pauses_ms, shape.other_tool_starts);
}

}  // namespace updater
