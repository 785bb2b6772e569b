#pragma once

// The security side of the Firebird 3 server: the SYSDBA user, the alias file databases.conf and
// the roles, users and privileges of the application.

#include <string>

#include "host/command_line.h"
#include "run_context.h"

namespace updater::TFuncoes {

/// Creates SYSDBA with `APass` in the security database that `ADatabaseName` (a quoted path or
/// an alias word) uses, through the Firebird 3 kit's local isql, with the server stopped.
void CriaSYSDBA(Context& ctx, const CommandArgument& ADatabaseName, const std::string& APass);
/// Installs the databases.conf template with the database path in place of its placeholder.
void ChangeDatabaseConf(Context& ctx);
/// Creates the privileges procedure, then the roles, users and privileges, proves that the
/// application's users can log in and looks at what the roles hold. A role grant or procedure
/// call of the privileges script that fails stops the run (privileges_script.h).
void BuildPrivileges(Context& ctx);

}  // namespace updater::TFuncoes
