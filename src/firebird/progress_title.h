#pragma once

// Where a long run stands, in the title of the console window:
//   "Updater {version} - passo {k} de {n} - {text} - {hh:mm:ss}"
// k is the place of the current step among the steps that the table runs for the option on
// this site, n their number; the text is the step's console text or, for a step without one,
// that of the last step that had one; the time has passed since the sequence began. While a
// gbak step carries records that an earlier backup counted, the title also says how far it is
// and how long it has left:
//   "Updater {version} - passo {k} de {n} - {text} - {p}% - {hh:mm:ss} - faltam {hh:mm:ss}"
// Without a console nothing is read or shown.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "firebird/gbak_output.h"
#include "firebird/record_progress.h"
#include "run_context.h"

namespace updater {

/// The title. The version is left out when it could not be read, the text (with its " - ")
/// when no step has shown one yet. `records`, when given, puts its share before the time and
/// its time left, when it has one, after it.
std::string ProgressTitleText(const std::string& version, std::size_t step, std::size_t steps,
                              const std::string& text, std::uint64_t elapsed_ms,
                              const std::optional<RecordProgress>& records = std::nullopt);

/// The progress title for one run of the sequence: shown at each step and, while a child runs,
/// at most once a second as its output arrives; the window's own title comes back at the end.
class ProgressTitle {
 public:
  /// `steps`: the numbers of the steps that will run, in table order.
  ProgressTitle(Context& ctx, std::vector<int> steps);
  ~ProgressTitle();
  ProgressTitle(const ProgressTitle&) = delete;
  ProgressTitle& operator=(const ProgressTitle&) = delete;

  /// Step `number` begins; `console_text` is its console line (nullptr or "" for none).
  void EnterStep(int number, const char* console_text);
  /// The step's gbak is about to start and `output` is its listing, empty yet: until the next
  /// step, the title adds the share of `total` records that the listing has counted and the
  /// time left. A total of 0 (nothing counted before) adds nothing.
  void CountRecords(const GbakOutput& output, std::uint64_t total);

 private:
  void Show();
  void OnChildOutput();

  Context& ctx_;
  std::optional<std::string> previous_;  // nullopt: no console
  std::vector<int> steps_;
  std::string version_;
  std::size_t step_ = 0;
  std::string text_;
  std::uint64_t start_ms_ = 0;
  std::uint64_t shown_second_ = 0;
  const GbakOutput* counted_ = nullptr;  // the running gbak's listing; nullptr: no count
  std::uint64_t total_records_ = 0;
  std::optional<std::uint64_t> data_start_ms_;  // when the listing named its first table
};

}  // namespace updater
