// Command lines of the Firebird kit tools and of the Windows service controller, built from the
// kit folders, service names and endpoints declared in firebird_kits.h. Every part is inserted as
// it is: a tool path is wrapped in double quotes, the database and backup paths bring their own,
// and a script path gets them only when it holds a blank.

#include "firebird/firebird_kits.h"

#include "host/path_parts.h"

namespace updater::kits {
namespace {

const char* KitFolderName(Kit kit) {
  switch (kit) {
    case Kit::Firebird15: return "Firebird_1_5";
    case Kit::Firebird21: return "Firebird_2_1";
    case Kit::Firebird30: return "Firebird_3_0";
  }
  return "";
}

/// "\"{tool folder}{tool}\"": the tool's full path between double quotes.
std::string QuotedTool(const std::string& install_root, Kit kit, const char* tool) {
  std::string quoted = "\"";
  quoted += ToolFolder(install_root, kit);
  quoted += tool;
  quoted += '"';
  return quoted;
}

/// A script path as one word of isql's command line: a path that holds a blank (a program folder
/// such as "C:\Program Files\Migracao") between double quotes, since the blank would split it
/// and isql would read no script; any other path as it is.
std::string ScriptArgument(const std::string& script) {
  if (script.find_first_of(" \t") == std::string::npos) return script;
  return paths::Quoted(script);
}

const char* ServerEndpoint(Kit kit) {
  return kit == Kit::Firebird30 ? kFirebird3Endpoint : kFirebird21Endpoint;
}

}  // namespace

std::string KitRoot(const std::string& install_root, Kit kit) {
  return install_root + "\\" + KitFolderName(kit);
}

std::string ToolFolder(const std::string& install_root, Kit kit) {
  // Firebird 3.0 keeps its tools at the top of its folder; the older kits in "bin".
  return KitRoot(install_root, kit) + (kit == Kit::Firebird30 ? "\\" : "\\bin\\");
}

std::string ServiceCommand(ServiceAction action, const std::string& service) {
  const char* verb = action == ServiceAction::Stop    ? "stop"
                     : action == ServiceAction::Start ? "start"
                     : action == ServiceAction::Query ? "query"
                                                      : "delete";
  return std::string("sc.exe ") + verb + " " + service;
}

std::string InstallServiceCommand(const std::string& install_root, Kit kit) {
  const char* arguments = kit == Kit::Firebird15   ? " i -s -a -g"
                          : kit == Kit::Firebird21 ? " i -s -a -g -n Firebird_2_1"
                                                   : " i -a -n Firebird_3";
  return QuotedTool(install_root, kit, "instsvc.exe") + arguments;
}

std::string BackupCommand(const std::string& install_root, const std::string& password,
                          const std::string& database, const std::string& backup_file) {
  return QuotedTool(install_root, Kit::Firebird21, "gbak.exe") + " -b -g -v -user SYSDBA -pas " +
         password + " " + database + " " + backup_file;
}

std::string RestoreCommand(const std::string& install_root, Kit kit, const std::string& password,
                           const std::string& backup_file, const std::string& database) {
  const char* options =
      kit == Kit::Firebird30 ? " -c -v -fix_fss_d ISO8859_1 -fix_fss_m ISO8859_1" : " -c -v";
  return QuotedTool(install_root, kit, "gbak.exe") + options + " -user SYSDBA -pas " + password +
         " " + backup_file + " " + database;
}

std::string IsqlServerCommand(const std::string& install_root, Kit kit, const std::string& database,
                              const std::string& password, const std::string& script) {
  return QuotedTool(install_root, kit, "isql.exe") + " " + ServerEndpoint(kit) + database +
         " -u SYSDBA -p " + password + " -i " + ScriptArgument(script);
}

std::string IsqlScriptCommand(const std::string& install_root, const std::string& script) {
  return IsqlScriptCommand(install_root, Kit::Firebird30, script);
}

std::string IsqlScriptCommand(const std::string& install_root, Kit kit, const std::string& script) {
  return QuotedTool(install_root, kit, "isql.exe") + " -q -m -i " + ScriptArgument(script);
}

std::string IsqlLocalCommand(const std::string& install_root, const std::string& database,
                             const std::string& script) {
  return QuotedTool(install_root, Kit::Firebird30, "isql.exe") + " -user SYSDBA " + database +
         " -i " + ScriptArgument(script);
}

std::string Firebird21ClientLibrary(const std::string& install_root) {
  return ToolFolder(install_root, Kit::Firebird21) + "fbclient.dll";
}

std::string IbeScriptCommand(const std::string& command_file) {
  return "IBEScript.exe " + command_file;
}

std::string ZuZuduCommand(const std::string& original, const std::string& modified,
                          const std::string& script) {
  return "ZuZudu.exe " + original + " " + modified + " " + script;
}

}  // namespace updater::kits
