#pragma once

// The run (src/run/): the step table of every option, run in order, with its checks.

#include <functional>
#include <vector>

#include "firebird/option_set.h"
#include "run_context.h"

namespace updater {

/// A step of the table without its work: its number, the options that run it, whether it runs
/// only on a site with a Firebird_1_5 folder, whether it does anything, and its fixed pause.
struct StepOutline {
  int number;
  OptionSet options;
  bool firebird15_only;
  bool acts = false;
  unsigned pause_ms = 0;
};

/// Every step of the table, in order.
std::vector<StepOutline> OutlineOfSteps();

/// The steps of the chosen option, in order; a step that fails raises and ends the run there.
void RunSequence(Context& ctx);

class ProgressTitle;

/// The steps `first` to `last` of option 4, the conversion of a database on the 2.1 server, run
/// on the database and files that `ctx.state` names, under `title`: the rehearsal's copy, with
/// its work folder as the tools' folder. They change no service and write no journal; a step
/// that fails raises as in the night. `done`, when given, is called after each step with its
/// number.
void RunConversionSteps(Context& ctx, ProgressTitle& title, int first, int last,
                        const std::function<void(int step)>& done = {});

}  // namespace updater
