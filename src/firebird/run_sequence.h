#pragma once

#include "run_context.h"

namespace updater {

/// The steps of the chosen option, in order; a step that fails raises and ends the run there.
void RunSequence(Context& ctx);

}  // namespace updater
