#pragma once

// Which user managers must know SYSDBA's password: one for each login plugin that the Firebird 3
// server accepts (`AuthServer` of the installed firebird.conf). A server that accepts only one
// takes the one statement it always had; one that also accepts the legacy login (2.x clients)
// needs SYSDBA in both, or the kit's legacy SYSDBA keeps its built-in password and Firebird 3's
// client cannot log in before an Srp user exists.

#include <string>
#include <vector>

#include "firebird/firebird_conf.h"

namespace updater {

/// The user manager that serves an `AuthServer` plugin ("Srp" for every Srp variant,
/// "Legacy_UserManager" for Legacy_Auth), or "" for a plugin that keeps no users.
std::string UserManagerOf(const std::string& auth_plugin);

/// The user managers, in the order of `AuthServer`, each once, when `AuthServer` names more
/// than one plugin; none when it names one, is absent or was not read.
std::vector<std::string> SysdbaUserManagers(const ConfSettings& firebird_conf);

/// The SYSDBA script's statement: "create user SYSDBA password '<password>';" without managers,
/// otherwise "CREATE OR ALTER USER SYSDBA PASSWORD '<password>' USING PLUGIN <manager>;" a
/// line for each.
std::string SysdbaStatements(const std::string& password,
                             const std::vector<std::string>& user_managers);

}  // namespace updater
