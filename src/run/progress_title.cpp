/*
 * Builds the console title from the run's current state and redraws it from three sources: the
 * sequence's own calls, the host's ticker, and the chunks a tool writes. The entry points and the
 * two callbacks placed in the Context enter ctx_.phase.Exclusively, then hand over to a private
 * method that relies on being inside it. A gbak step calls EnterStep before CountRecords, because
 * entering a step drops the listing that the counting follows.
 */
#include "run/progress_title.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "failure.h"
#include "firebird/probes.h"
#include "host/host.h"
#include "text/clock_text.h"

namespace updater {
namespace {

// Measured from last_activity_ms_, which a new step or a swapped text also moves, so a fresh
// heading starts its minute again.
constexpr std::uint64_t kSilentAfterMs = 60'000;


/// mm:ss, or h:mm:ss from an hour on.
std::string ShortClock(std::uint64_t seconds) {
  char buffer[32];
  if (seconds < 3600) {
    std::snprintf(buffer, sizeof buffer, "%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  } else {
    // For example, 3725 seconds give "1:02:05", while 3599 still take the branch above as "59:59".
    std::snprintf(buffer, sizeof buffer, "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60));
  }
  return buffer;
}

}  // namespace

std::string ProgressTitleText(const std::string& version, std::size_t step, std::size_t steps,
                              const std::string& text, std::uint64_t elapsed_ms,
                              const std::optional<RecordProgress>& records,
                              const std::optional<IndexPhase>& index, std::uint64_t silent_ms,
                              const std::optional<std::uint64_t>& run_seconds_left) {
  std::string title = version.empty() ? "Updater" : "Updater " + version;
  if (step > 0) title += " - passo " + std::to_string(step) + " de " + std::to_string(steps);
  if (!text.empty()) title += " - " + text;
  // The index goes first because records_ keeps its last share after the index phase begins; both
  // can be set at once.
  if (index) {
    title += " - criando o índice " + std::to_string(index->building) + " de " +
             std::to_string(index->total);
  } else if (records) {
    title += " - " + std::to_string(records->percent) + "%";
  }
  title += " - " + HoursMinutesSeconds(elapsed_ms / 1000);
  if (!index && records && records->seconds_left) title += " - faltam " + HoursMinutesSeconds(*records->seconds_left);
  if (run_seconds_left) title += " - fim em cerca de " + HoursMinutesSeconds(*run_seconds_left);
  if (silent_ms >= kSilentAfterMs) title += " - sem saída há " + ShortClock(silent_ms / 1000);
  return title;
}

ProgressTitle::ProgressTitle(Context& ctx, std::vector<int> steps)
    : ctx_(ctx), previous_(ctx.host.WindowTitle()), steps_(std::move(steps)) {
  if (!previous_) return;
  start_ms_ = ctx_.host.Milliseconds();
  last_activity_ms_ = start_ms_;
  try {
    version_ = TFuncoes::GetAppVersionStr(ctx_.host);
  } catch (const Failure&) {
    // The banner has shown it already; the title goes without.
  }
  // Both callbacks hold `this`, so the destructor has to clear them before the object goes.
  ctx_.on_child_output = [this] { OnChildOutput(); };
  ctx_.swap_title_text = [this](const std::string& text) { return SwapText(text); };
  // Started last: from here Show can run on the ticker's thread, and it needs start_ms_ and
  // version_ already set.
  ticker_ = ctx_.host.StartTicker([this] { ctx_.phase.Exclusively([this] { Show(); }); });
}

// The ticker ends before the old title returns, since a later tick would write over it.
ProgressTitle::~ProgressTitle() {
  if (!previous_) return;
  ticker_.reset();  // not exclusively: its last call may be waiting to be
  ctx_.on_child_output = nullptr;
  ctx_.swap_title_text = nullptr;
  ctx_.host.ShowWindowTitle(*previous_);
}

void ProgressTitle::EnterStep(int number, const char* console_text) {
  if (previous_) ctx_.phase.Exclusively([&] { Enter(number, console_text); });
}

void ProgressTitle::Enter(int number, const char* console_text) {
  // The title shows the place in steps_, not the step's number: option 3 runs 1, 2, 7 and 8, so
  // step 7 reads "passo 3 de 4".
  const auto at = std::find(steps_.begin(), steps_.end(), number);
  if (at != steps_.end()) step_ = static_cast<std::size_t>(at - steps_.begin()) + 1;
  // A step without a heading keeps the text already shown.
  if (console_text && *console_text) text_ = console_text;
  counted_ = nullptr;
  records_.reset();
  index_.reset();
  last_activity_ms_ = ctx_.host.Milliseconds();
  Show();
}

std::string ProgressTitle::SwapText(const std::string& text) {
  if (!previous_) return text;
  return ctx_.phase.Exclusively([&] { return Swap(text); });
}

std::string ProgressTitle::Swap(const std::string& text) {
  // A look within a look of the same text (the checks at the end of the privileges) leaves the
  // title as it is.
  if (text == text_) return text;
  std::string before = std::exchange(text_, text);
  // What follows is not the step's gbak: its share and index are no longer what runs.
  counted_ = nullptr;
  records_.reset();
  index_.reset();
  last_activity_ms_ = ctx_.host.Milliseconds();
  Show();
  return before;
}

// Keeps the address of `output`, not a copy, so the listing must stay alive until the next step or
// swapped text drops it.
void ProgressTitle::CountRecords(const GbakOutput& output, std::uint64_t total,
                                 std::size_t indices) {
  if (!previous_) return;
  ctx_.phase.Exclusively([&] {
    counted_ = &output;
    total_records_ = total;
    total_indices_ = indices;
    // Otherwise this gbak's pace would be measured from an earlier one's first table.
    data_start_ms_.reset();
  });
}

void ProgressTitle::Show() {
  const std::uint64_t now = ctx_.host.Milliseconds();
  const std::uint64_t elapsed = now - start_ms_;
  shown_second_ = elapsed / 1000;
  std::optional<std::uint64_t> run_left;
  // Stops at 0 when the run outlasts the estimate: with 600 expected and 650 elapsed, the unsigned
  // subtraction would wrap.
  if (run_seconds_) run_left = *run_seconds_ > elapsed / 1000 ? *run_seconds_ - elapsed / 1000 : 0;
  ctx_.host.ShowWindowTitle(ProgressTitleText(version_, step_, steps_.size(), text_, elapsed,
                                              records_, index_, now - last_activity_ms_,
                                              run_left));
}

void ProgressTitle::OnChildOutput() {
  ctx_.phase.Exclusively([this] { NoteChildOutput(); });
}

void ProgressTitle::NoteChildOutput() {
  const std::uint64_t now = ctx_.host.Milliseconds();
  last_activity_ms_ = now;
  if (counted_) {
    // The pace counts from the first table's data on: the metadata that gbak reads or writes
    // before it carries no records and would make the time left too long.
    if (!data_start_ms_ && !counted_->tables().empty()) data_start_ms_ = now;
    if (counted_->IndicesBeingBuilt() > 0 && total_indices_ > 0) {
      // Capped at the earlier backup's number, so a listing that names more cannot read as "11 de
      // 10".
      index_ = IndexPhase{std::min(counted_->IndicesBeingBuilt(), total_indices_), total_indices_};
    } else if (total_records_ > 0) {
      // Until a table is listed the elapsed time is 0, which gives a share without a time left.
      // Later, 250 of 1000 records after 10 s give 25% and 30 s.
      records_ = EstimateRecordProgress(counted_->TotalRecords(), total_records_,
                                        data_start_ms_ ? now - *data_start_ms_ : 0);
    }
  }
  // Output may come in many small chunks; those within the second already shown change the state
  // but do not redraw.
  if ((now - start_ms_) / 1000 != shown_second_) Show();
}

}  // namespace updater
