#pragma once

#include "funcoes.h"

namespace updater {

/// Tests the companion files, asks for the package and database, derives the paths.
void GatherInputs(Context& ctx);

}  // namespace updater
