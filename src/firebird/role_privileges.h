#pragma once

// What the application's roles may do once the privileges script has run and the logins are
// proven: one run of the Firebird 3 kit's isql, through port 3053 as SYSDBA with
// SysdbaPassword, database triggers kept from firing, on a script that connects by itself (the
// login check's `{AppDir}\__conferencia.dat`, deleted as soon as isql returns). It reads
// RDB$USER_PRIVILEGES for the grants to roles (user type 13: a user named like a role is not
// one) on the user tables and views (object type 0, told apart by RDB$VIEW_BLR), leaving out
// the system objects and the PLG$ tables of a database that is its own security database, and
// lists what each role lacks of what the application needs. Grants of single columns do not
// count. What the roles hold is whatever the site's procedures give them, so a lack is a
// warning, not a failure. isql's answer goes to the run log only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run_context.h"

namespace updater {

/// A privilege a role needs: on every user table, and on every view too when `views`.
struct NeededPrivilege {
  const char* role;
  const char* privilege;  // as SQL names it
  char code;              // RDB$USER_PRIVILEGES.RDB$PRIVILEGE
  bool views;
};
/// USERS reads every table and view; SUBADMIN reads and changes the data of every table.
inline constexpr NeededPrivilege kNeededPrivileges[] = {
    {"SUBADMIN", "SELECT", 'S', false}, {"SUBADMIN", "INSERT", 'I', false},
    {"SUBADMIN", "UPDATE", 'U', false}, {"SUBADMIN", "DELETE", 'D', false},
    {"USERS", "SELECT", 'S', true}};

/// The objects a role lacks a privilege on: how many, and the first ten by name.
struct MissingPrivilege {
  std::string role;
  std::string privilege;
  std::uint64_t objects = 0;
  std::vector<std::string> names;
};

struct RolePrivileges {
  bool complete = false;  // isql answered every query
  std::string error;      // isql's words about the first statement that failed, if any
  std::uint64_t tables = 0;
  std::uint64_t views = 0;
  std::vector<MissingPrivilege> missing;  // in the order of kNeededPrivileges
};

/// The queries (without the CONNECT), for isql without headings: a row of the counts of user
/// tables and views, a row for each of the first ten objects of each missing privilege, an end
/// row.
std::string RolePrivilegesQueries();

/// Reads isql's answer to the queries.
RolePrivileges ReadRolePrivileges(std::string_view output);

/// Runs the look and logs what it found: "Aviso: o papel <PAPEL> não tem <privilégio> em <n>
/// objeto(s): <names>" for each missing privilege, each one a warning; when none is missing,
/// "Conferência: os papéis SUBADMIN e USERS têm os privilégios pedidos em <n> tabelas e <m>
/// visões."; a look that did not come to its end is a warning that says why.
void CheckRolePrivileges(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                         const Credentials& credentials, RunFindings& findings);

}  // namespace updater
