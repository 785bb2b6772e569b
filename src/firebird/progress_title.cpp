/*
 * Composes the console title from the run's state and refreshes it from two sides: EnterStep when
 * a step begins, and the on_child_output callback while a child runs. Both end in Show, which
 * reads the clock, has EstimateRecordProgress work out the share and hands the text to the host.
 * The title saved at construction doubles as the switch: without one the callback is never
 * installed and the public methods return at once.
 */
#include "firebird/progress_title.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "failure.h"
#include "firebird/probes.h"
#include "host/host.h"

namespace updater {
namespace {

// Hours are not wrapped at a day: 90061 seconds give "25:01:01".
std::string Clock(std::uint64_t seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  return buffer;
}

}  // namespace

std::string ProgressTitleText(const std::string& version, std::size_t step, std::size_t steps,
                              const std::string& text, std::uint64_t elapsed_ms,
                              const std::optional<RecordProgress>& records) {
  std::string title = version.empty() ? "Updater" : "Updater " + version;
  title += " - passo " + std::to_string(step) + " de " + std::to_string(steps);
  if (!text.empty()) title += " - " + text;
  if (records) title += " - " + std::to_string(records->percent) + "%";
  title += " - " + Clock(elapsed_ms / 1000);
  if (records && records->seconds_left) title += " - faltam " + Clock(*records->seconds_left);
  return title;
}

ProgressTitle::ProgressTitle(Context& ctx, std::vector<int> steps)
    : ctx_(ctx), previous_(ctx.host.WindowTitle()), steps_(std::move(steps)) {
  if (!previous_) return;
  start_ms_ = ctx_.host.Milliseconds();
  try {
    version_ = TFuncoes::GetAppVersionStr(ctx_.host);
  } catch (const Failure&) {
    // The banner has shown it already; the title goes without.
  }
  // The callback holds `this`, so the destructor must clear it before the object goes.
  ctx_.on_child_output = [this] { OnChildOutput(); };
}

ProgressTitle::~ProgressTitle() {
  if (!previous_) return;
  ctx_.on_child_output = nullptr;
  ctx_.host.ShowWindowTitle(*previous_);
}

void ProgressTitle::EnterStep(int number, const char* console_text) {
  if (!previous_) return;
  const auto at = std::find(steps_.begin(), steps_.end(), number);
  // Counted from 1: with steps {3, 7, 12}, number 7 gives 2. A number outside the list keeps the
  // place of the step before.
  if (at != steps_.end()) step_ = static_cast<std::size_t>(at - steps_.begin()) + 1;
  if (console_text && *console_text) text_ = console_text;
  // Show would otherwise go on reading the former step's listing; CountRecords must therefore come
  // after EnterStep.
  counted_ = nullptr;
  Show();
}

void ProgressTitle::CountRecords(const GbakOutput& output, std::uint64_t total) {
  if (!previous_) return;
  // Only the address is kept: `output` must stay alive while titles can still be shown for this
  // step.
  counted_ = &output;
  total_records_ = total;
  data_start_ms_.reset();
}

void ProgressTitle::Show() {
  const std::uint64_t now = ctx_.host.Milliseconds();
  const std::uint64_t elapsed = now - start_ms_;
  shown_second_ = elapsed / 1000;
  std::optional<RecordProgress> records;
  if (counted_) {
    records = EstimateRecordProgress(counted_->TotalRecords(), total_records_,
                                     data_start_ms_ ? now - *data_start_ms_ : 0);
  }
  ctx_.host.ShowWindowTitle(
      ProgressTitleText(version_, step_, steps_.size(), text_, elapsed, records));
}

void ProgressTitle::OnChildOutput() {
  // The pace counts from the first table's data on: the metadata that gbak reads or writes
  // before it carries no records and would make the time left too long.
  if (counted_ && !data_start_ms_ && !counted_->tables().empty()) {
    data_start_ms_ = ctx_.host.Milliseconds();
  }
  // Whole seconds are compared: after a title shown at 1950 ms, output at 2010 ms redraws it, and
  // more at 2900 ms does not.
  if ((ctx_.host.Milliseconds() - start_ms_) / 1000 != shown_second_) Show();
}

}  // namespace updater
