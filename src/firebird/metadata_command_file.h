#pragma once

// The IBEScript command file that extracts the metadata of the Firebird 2.1 database.

#include <string>

#include "run_context.h"

namespace updater::TFuncoes {

/// Writes "Comando_" + AOutputName in the current folder (it holds the legacy SYSDBA password)
/// and gives the file, which is deleted when the result goes out of scope.
SecretFile BuildScriptExtractMetadata(Context& ctx, const std::string& AOutputName);

}  // namespace updater::TFuncoes
