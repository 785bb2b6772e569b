#pragma once

// The run (src/run/): the step table of every option, run in order, with its checks.

#include <vector>

#include "firebird/option_set.h"
#include "run_context.h"

namespace updater {

/// A step of the table without its work: its number, the options that run it, and whether it
/// runs only on a site with a Firebird_1_5 folder.
struct StepOutline {
  int number;
  OptionSet options;
  bool firebird15_only;
};

/// Every step of the table, in order.
std::vector<StepOutline> OutlineOfSteps();

/// The steps of the chosen option, in order; a step that fails raises and ends the run there.
void RunSequence(Context& ctx);

}  // namespace updater
