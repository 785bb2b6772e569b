#pragma once

// The privileges script: one line of statements that creates the roles and the application's
// users, grants the users their roles and has the site's procedures give the roles their
// privileges; and what its failed statements mean.
//
// isql runs every statement of the line whatever failed before, and prints nothing for one that
// worked, so a failure is told by what isql says of it. Most of them are harmless on real
// sites (a role or a user the database has already, the ALTER CURRENT USER of a SYSDBA that
// option 1 made) and the login check judges them. A failure of a role grant or of a procedure
// call leaves the roles with what they held before, which after the REVOKE calls is nothing:
// that one stops the run.

#include <string>
#include <vector>

#include "credentials.h"

namespace updater {

/// The line, each statement ending with its semicolon and followed by one blank but the last;
/// the passwords go into its CREATE USER and ALTER CURRENT USER statements as SQL literals.
std::string PrivilegesLine(const Credentials& credentials);

/// What a migrated database's privileges script adds after the line: the release mark of the
/// application's INFO_CLIENTE row.
inline constexpr const char kInfoClienteUpdate[] =
    " UPDATE INFO_CLIENTE SET SCRIPT = 31, VERSAO_BANCO_RELEASE = 999; ";

/// What isql's failed statements of the script mean (as FailedStatements gives them, or the
/// run's own problem).
struct PrivilegesScriptFailures {
  /// The failures the login check judges, in order.
  std::vector<std::string> harmless;
  /// The first failure of a role grant or a procedure call, "<statement>: <isql's words>", the
  /// statement without its semicolon (none of these holds a password); "" when there is none.
  /// When isql's words fit more than one statement (a procedure called several times whose
  /// calls did not all fail, a refused role grant that names none of the script's roles and
  /// users), each it can be is named, joined by " ou ".
  std::string privileges_not_given;
};
PrivilegesScriptFailures ReadPrivilegesScriptFailures(const std::vector<std::string>& failures);

}  // namespace updater
