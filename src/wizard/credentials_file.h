#pragma once

// The credentials read from Updater.ini beside the program, and the settings each option needs.

#include "run_context.h"

namespace updater {

/// Reads Updater.ini in AppDir into ctx.credentials and checks the settings the option needs.
void LoadCredentials(Context& ctx);

}  // namespace updater
