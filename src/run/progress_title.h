#pragma once

// Where a long run stands, in the title of the console window:
//   "Updater {version} - passo {k} de {n} - {text} - {hh:mm:ss}"
// k is the place of the current step among the steps that the table runs for the option on
// this site, n their number; the text is the last heading the console showed (a step's console
// text, a security procedure's heading) or a text of the title's own while the program looks at
// the site; the time has passed since the sequence began and moves once a second, whether or
// not a tool writes. While a gbak step carries records that an earlier backup counted, the title
// also says how far it is and how long it has left:
//   "Updater {version} - passo {k} de {n} - {text} - {p}% - {hh:mm:ss} - faltam {hh:mm:ss}"
// and, once gbak builds the indices after the data, which index of the backup's it builds:
//   "Updater {version} - passo {k} de {n} - {text} - criando o índice {i} de {m} - {hh:mm:ss}"
// A tool that has written nothing for a minute adds " - sem saída há {mm:ss}" ({h:mm:ss} from
// an hour on): a silent tool may be working, and the run waits on. Before the first step the
// title has no step part. Without a console nothing is read or shown.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "firebird/gbak_output.h"
#include "run/record_progress.h"
#include "run_context.h"

namespace updater {

/// Which index of how many a restore builds.
struct IndexPhase {
  std::size_t building = 0;
  std::size_t total = 0;
};

/// The title. The version is left out when it could not be read, the text (with its " - ")
/// when there is none yet, the step part when `step` is 0. `records`, when given, puts its share
/// before the time and its time left, when it has one, after it; `index` takes their place.
/// `silent_ms` of a minute or more adds the silent tool's part. `run_seconds_left`, when a
/// rehearsal measured the night, adds " - fim em cerca de {hh:mm:ss}" before it.
std::string ProgressTitleText(const std::string& version, std::size_t step, std::size_t steps,
                              const std::string& text, std::uint64_t elapsed_ms,
                              const std::optional<RecordProgress>& records = std::nullopt,
                              const std::optional<IndexPhase>& index = std::nullopt,
                              std::uint64_t silent_ms = 0,
                              const std::optional<std::uint64_t>& run_seconds_left = std::nullopt);

/// The progress title for one run of the sequence: shown at each step and heading, once a
/// second by a ticker of the host, and as a child's output arrives (at most once a second); the
/// window's own title comes back at the end. What the title shows changes under the run lock,
/// since the ticker shows it from a thread of its own.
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
  /// time left, then the index of `indices` that gbak builds. A total of 0 (nothing counted
  /// before) adds nothing.
  void CountRecords(const GbakOutput& output, std::uint64_t total, std::size_t indices = 0);
  /// A rehearsal measured this night at `seconds`: from now on the title also says how long
  /// the whole run has left.
  void ExpectRunSeconds(std::uint64_t seconds) { run_seconds_ = seconds; }

 private:
  // The ticker's thread shows the title too: each of these runs exclusively (RunPhase).
  void Show();
  void OnChildOutput();
  void NoteChildOutput();
  std::string SwapText(const std::string& text);
  std::string Swap(const std::string& text);
  void Enter(int number, const char* console_text);

  Context& ctx_;
  std::optional<std::string> previous_;  // nullopt: no console
  std::vector<int> steps_;
  std::string version_;
  std::size_t step_ = 0;
  std::string text_;
  std::uint64_t start_ms_ = 0;
  std::uint64_t shown_second_ = 0;
  std::uint64_t last_activity_ms_ = 0;  // the step's start or the tool's last output
  const GbakOutput* counted_ = nullptr;  // the running gbak's listing; nullptr: no count
  std::uint64_t total_records_ = 0;
  std::size_t total_indices_ = 0;
  std::optional<std::uint64_t> data_start_ms_;  // when the listing named its first table
  std::optional<RecordProgress> records_;       // as the listing stood at its last output
  std::optional<IndexPhase> index_;
  std::optional<std::uint64_t> run_seconds_;
  std::unique_ptr<Ticker> ticker_;
};

}  // namespace updater
