#include "run/record_progress.h"

#include <algorithm>
#include <cmath>

namespace updater {
namespace {

constexpr double kLongestSecondsLeft = 1e12;

}  // namespace

std::optional<RecordProgress> EstimateRecordProgress(std::uint64_t done, std::uint64_t total,
                                                     std::uint64_t data_elapsed_ms) {
  if (total == 0) return std::nullopt;
  if (done >= total) return RecordProgress{100, std::nullopt};
  RecordProgress progress;
  progress.percent = static_cast<unsigned>(done * 100 / total);
  if (done > 0 && data_elapsed_ms > 0) {
    // The remaining records at the pace of those done: elapsed × (total − done) / done, in
    // floating point because that product can pass 64 bits on a long step, and the title
    // needs no more than whole seconds.
    const double ms_left = static_cast<double>(data_elapsed_ms) *
                           static_cast<double>(total - done) / static_cast<double>(done);
    // At least a second while records remain: "faltam 00:00:00" would read as a hang. The
    // bound, far past any run, keeps the conversion defined for one record among billions.
    const double seconds = std::min(ms_left / 1000.0, kLongestSecondsLeft);
    progress.seconds_left =
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::llround(seconds)));
  }
  return progress;
}

}  // namespace updater
