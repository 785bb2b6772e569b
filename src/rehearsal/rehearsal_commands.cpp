/*
 * Builds the argument lists for the gbak and isql runs and starts nothing itself. The server
 * commands take the Firebird 2.1 tools under the install root and reach the database through the
 * server's endpoint, with a password. The embedded ones take the Firebird 3 tools under the kit
 * root and name files by plain path, so they carry a user but no password, or neither.
 */
#include "rehearsal/rehearsal_commands.h"

#include "firebird/firebird_kits.h"

namespace updater::rehearsal {
namespace {

using kits::Kit;

CommandArgument Word(std::string text) { return CommandArgument::Word(std::move(text)); }
CommandArgument Quoted(std::string text) { return CommandArgument::Quoted(std::move(text)); }
// The name is appended as it stands, so ToolFolder must return its path with the trailing
// separator.
CommandArgument Tool(const std::string& root, Kit kit, const char* name) {
  return Quoted(kits::ToolFolder(root, kit) + name);
}
CommandArgument OnServer(const std::string& database) {
  return CommandArgument::Prefixed(kits::kFirebird21Endpoint, database);
}

}  // namespace

CommandLine ServerBackupCommand(const std::string& install_root, const std::string& password,
                                const std::string& database, const std::string& backup) {
  // -g keeps gbak from collecting garbage in the database while it reads. The source comes before
  // the target, and only the database gets the endpoint prefix.
  return {Tool(install_root, Kit::Firebird21, "gbak.exe"), Word("-b"), Word("-g"), Word("-v"),
          Word("-user"), Word("SYSDBA"), Word("-pas"), Word(password), OnServer(database),
          Quoted(backup)};
}

CommandLine ServerRestoreCommand(const std::string& install_root, const std::string& password,
                                 const std::string& backup, const std::string& copy) {
  // With -c gbak creates the copy and refuses a file that already exists, so `copy` must be a new
  // path.
  return {Tool(install_root, Kit::Firebird21, "gbak.exe"), Word("-c"), Word("-v"), Word("-user"),
          Word("SYSDBA"), Word("-pas"), Word(password), Quoted(backup), OnServer(copy)};
}

CommandLine EmbeddedRestoreCommand(const std::string& kit_root, const std::string& backup,
                                   const std::string& copy, RestoreCharset data,
                                   RestoreCharset metadata) {
  CommandLine line = {Tool(kit_root, Kit::Firebird30, "gbak.exe"), Word("-c"), Word("-v")};
  // Data and metadata are chosen separately: with only `data` set, the line gets -fix_fss_d and
  // its value, and no -fix_fss_m.
  if (data != RestoreCharset::None) line.insert(line.end(), {Word("-fix_fss_d"), Word(SwitchValue(data))});
  if (metadata != RestoreCharset::None)
    line.insert(line.end(), {Word("-fix_fss_m"), Word(SwitchValue(metadata))});
  line.insert(line.end(), {Word("-user"), Word("SYSDBA"), Quoted(backup), Quoted(copy)});
  return line;
}

// No database is named here, so the script has to connect by itself; -nodbtriggers keeps database
// triggers from firing when it does.
CommandLine EmbeddedLookCommand(const std::string& kit_root, const std::string& script) {
  return {Tool(kit_root, Kit::Firebird30, "isql.exe"), Word("-q"), Word("-m"),
          Word("-nodbtriggers"), Word("-i"), CommandArgument::Path(script)};
}

CommandLine EmbeddedScriptCommand(const std::string& kit_root, const std::string& database,
                                  const std::string& script) {
  return {Tool(kit_root, Kit::Firebird30, "isql.exe"), Word("-q"), Word("-m"), Word("-user"),
          Word("SYSDBA"), Quoted(database), Word("-i"), CommandArgument::Path(script)};
}

// For a script that creates or connects to its own database, as RecompileScript's does.
CommandLine EmbeddedScriptFileCommand(const std::string& kit_root, const std::string& script) {
  return {Tool(kit_root, Kit::Firebird30, "isql.exe"), Word("-q"), Word("-m"), Word("-user"),
          Word("SYSDBA"), Word("-i"), CommandArgument::Path(script)};
}

// Without -m, isql's errors stay on standard error, apart from the extracted DDL on standard
// output.
CommandLine EmbeddedExtractCommand(const std::string& kit_root, const std::string& database) {
  return {Tool(kit_root, Kit::Firebird30, "isql.exe"), Word("-x"), Word("-user"), Word("SYSDBA"),
          Quoted(database)};
}

}  // namespace updater::rehearsal
