// Command lines of the Firebird kit tools and of the Windows service controller, built as
// argument lists from the kit folders, service names and endpoints declared in firebird_kits.h.

#include "firebird/firebird_kits.h"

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

/// The tool's full path, between double quotes.
CommandArgument Tool(const std::string& install_root, Kit kit, const char* tool) {
  return CommandArgument::Quoted(ToolFolder(install_root, kit) + tool);
}

/// A script path as one word of isql's command line: a path that holds a blank (a program folder
/// such as "C:\Program Files\Migracao") between double quotes, since the blank would split it
/// and isql would read no script; any other path as it is.
CommandArgument Script(const std::string& script) { return CommandArgument::Path(script); }

CommandArgument Word(std::string text) { return CommandArgument::Word(std::move(text)); }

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

std::string IsqlPath(const std::string& install_root, Kit kit) {
  return ToolFolder(install_root, kit) + "isql.exe";
}

CommandLine ServiceCommand(ServiceAction action, const std::string& service) {
  const char* verb = action == ServiceAction::Stop    ? "stop"
                     : action == ServiceAction::Start ? "start"
                     : action == ServiceAction::Query ? "query"
                                                      : "delete";
  return CommandLine({Word("sc.exe"), Word(verb), Word(service)});
}

CommandLine InstallServiceCommand(const std::string& install_root, Kit kit) {
  const CommandArgument instsvc = Tool(install_root, kit, "instsvc.exe");
  switch (kit) {
    case Kit::Firebird15:
      return CommandLine({instsvc, Word("i"), Word("-s"), Word("-a"), Word("-g")});
    case Kit::Firebird21:
      return CommandLine({instsvc, Word("i"), Word("-s"), Word("-a"), Word("-g"), Word("-n"),
                      Word("Firebird_2_1")});
    case Kit::Firebird30:
      break;
  }
  return CommandLine({instsvc, Word("i"), Word("-a"), Word("-n"), Word("Firebird_3")});
}

CommandLine BackupCommand(const std::string& install_root, const std::string& password,
                          const std::string& database, const std::string& backup_file) {
  return CommandLine({Tool(install_root, Kit::Firebird21, "gbak.exe"), Word("-b"), Word("-g"),
                  Word("-v"), Word("-user"), Word("SYSDBA"), Word("-pas"), Word(password),
                  CommandArgument::Quoted(database), CommandArgument::Quoted(backup_file)});
}

CommandLine RestoreCommand(const std::string& install_root, Kit kit, const std::string& password,
                           const std::string& backup_file, const std::string& database,
                           RestoreCharset data, RestoreCharset metadata) {
  CommandLine line = {Tool(install_root, kit, "gbak.exe"), Word("-c"), Word("-v")};
  if (kit == Kit::Firebird30) {
    if (data != RestoreCharset::None) line.insert(line.end(), {Word("-fix_fss_d"), Word(SwitchValue(data))});
    if (metadata != RestoreCharset::None)
      line.insert(line.end(), {Word("-fix_fss_m"), Word(SwitchValue(metadata))});
  }
  line.insert(line.end(),
              {Word("-user"), Word("SYSDBA"), Word("-pas"), Word(password),
               CommandArgument::Quoted(backup_file), CommandArgument::Quoted(database)});
  return line;
}

CommandLine IsqlServerCommand(const std::string& install_root, Kit kit, const std::string& database,
                              const std::string& password, const std::string& script) {
  return CommandLine({Tool(install_root, kit, "isql.exe"),
                  CommandArgument::Prefixed(ServerEndpoint(kit), database), Word("-u"),
                  Word("SYSDBA"), Word("-p"), Word(password), Word("-i"), Script(script)});
}

CommandLine IsqlScriptCommand(const std::string& install_root, const std::string& script) {
  return IsqlScriptCommand(install_root, Kit::Firebird30, script);
}

CommandLine IsqlScriptCommand(const std::string& install_root, Kit kit, const std::string& script) {
  return CommandLine({Tool(install_root, kit, "isql.exe"), Word("-q"), Word("-m"), Word("-i"),
                  Script(script)});
}

CommandLine IsqlLookCommand(const std::string& install_root, Kit kit, const std::string& script) {
  return CommandLine({Tool(install_root, kit, "isql.exe"), Word("-q"), Word("-m"),
                  Word("-nodbtriggers"), Word("-i"), Script(script)});
}

CommandLine IsqlLocalCommand(const std::string& install_root, const CommandArgument& database,
                             const std::string& script) {
  return CommandLine({Tool(install_root, Kit::Firebird30, "isql.exe"), Word("-user"), Word("SYSDBA"),
                  database, Word("-i"), Script(script)});
}

std::string Firebird21ClientLibrary(const std::string& install_root) {
  return ToolFolder(install_root, Kit::Firebird21) + "fbclient.dll";
}

CommandLine IbeScriptCommand(const std::string& command_file) {
  return CommandLine({Word("IBEScript.exe"), Word(command_file)});
}

CommandLine ZuZuduCommand(const std::string& original, const std::string& modified,
                          const std::string& script) {
  return CommandLine({Word("ZuZudu.exe"), Word(original), Word(modified), Word(script)});
}

}  // namespace updater::kits
