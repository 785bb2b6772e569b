#pragma once

#include "funcoes.h"

namespace updater {

/// Reads Updater.ini in AppDir into ctx.credentials and checks the settings the option needs.
void LoadCredentials(Context& ctx);

}  // namespace updater
