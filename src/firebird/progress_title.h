#pragma once

// Where a long run stands, in the title of the console window:
//   "Updater {version} - passo {k} de {n} - {text} - {hh:mm:ss}"
// k is the place of the current step among the steps that the table runs for the option on
// this site, n their number; the text is the step's console text or, for a step without one,
// that of the last step that had one; the time has passed since the sequence began. Without a
// console nothing is read or shown.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "funcoes.h"

namespace updater {

/// The title. The version is left out when it could not be read, the text (with its " - ")
/// when no step has shown one yet.
std::string ProgressTitleText(const std::string& version, std::size_t step, std::size_t steps,
                              const std::string& text, std::uint64_t elapsed_ms);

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
};

}  // namespace updater
