#pragma once

// Files that hold a password in plain text (the SYSDBA and privileges scripts, the IBEScript
// command files). Each is written and deleted under the run lock and listed in the context
// while it exists, so that an interruption finds and deletes exactly those.

#include <string>

#include "funcoes.h"
#include "text/text_lines.h"

namespace updater {

/// Lists `path` among the secret files, then saves `lines` to it. When the save fails, the file
/// stays listed: the caller deletes what may have been written.
void WriteSecretFile(Context& ctx, const std::string& path, const TextLines& lines);

/// Deletes `path` (the result is not looked at) and takes it off the list.
void DeleteSecretFile(Context& ctx, const std::string& path);

}  // namespace updater
