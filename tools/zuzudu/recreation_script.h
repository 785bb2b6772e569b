#pragma once

#include <string>
#include <vector>

#include "script_reader.h"

namespace zuzudu {

/// The script for the Firebird SQL tool that runs `statements` in their order, on a database the
/// tool is already connected to: a comment line, the SET SQL DIALECT statement when `sql_dialect`
/// has one (only when there is something to run), each statement with its terminator (statements
/// read under another terminator than ";" inside a SET TERM block that changes it there and
/// back), and COMMIT; at the end. Line breaks are CR LF; other bytes are written as read.
std::string RecreationScript(const std::vector<Statement>& statements,
                             const Statement& sql_dialect);

}  // namespace zuzudu
