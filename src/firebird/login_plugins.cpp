/*
 * Decides from AuthServer which user managers must receive SYSDBA's password and writes the
 * statements that give it. SysdbaUserManagers maps the plugins to managers, and SysdbaStatements
 * takes that list, where an empty one selects the single plain statement.
 */
#include "firebird/login_plugins.h"

#include <algorithm>

#include "text/ascii_case.h"
#include "text/sql_text.h"

namespace updater {

std::string UserManagerOf(const std::string& auth_plugin) {
  const std::string plugin = UpperAscii(auth_plugin);
  // Srp, and Srp256 and its kin, which differ only in the hash of the proof.
  if (plugin.starts_with("SRP")) return "Srp";
  if (plugin == "LEGACY_AUTH") return "Legacy_UserManager";
  return "";
}

std::vector<std::string> SysdbaUserManagers(const ConfSettings& firebird_conf) {
  const ConfSetting auth_server = firebird_conf.Get("AuthServer");
  if (!auth_server.read()) return {};
  const std::vector<std::string> plugins = PluginList(auth_server.value);
  // Counts plugins, not managers: "Srp256, Srp" passes and yields the single manager Srp.
  if (plugins.size() < 2) return {};
  std::vector<std::string> managers;
  for (const std::string& plugin : plugins) {
    const std::string manager = UserManagerOf(plugin);
    // Plugins without a manager are skipped, and Srp variants collapse into one entry at the place
    // of the first.
    if (!manager.empty() && std::find(managers.begin(), managers.end(), manager) == managers.end())
      managers.push_back(manager);
  }
  return managers;
}

std::string SysdbaStatements(const std::string& password,
                             const std::vector<std::string>& user_managers) {
  if (user_managers.empty()) return "create user SYSDBA password " + SqlLiteral(password) + ";";
  std::string statements;
  for (const std::string& manager : user_managers) {
    // ALTER covers a manager that already has a SYSDBA, where a plain CREATE would fail.
    statements += (statements.empty() ? "" : "\r\n") + std::string("CREATE OR ALTER USER SYSDBA PASSWORD ") +
                  SqlLiteral(password) + " USING PLUGIN " + manager + ";";
  }
  return statements;
}

}  // namespace updater
