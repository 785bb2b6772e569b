#pragma once

// The command lines the rehearsal starts besides the night's steps: the 2.1 kit's gbak through
// the running 2.1 server (the live database is only read there, while its users work on), and
// the tools of the rehearsal's own Firebird 3 kit, which open its files embedded (no server, no
// password: the kit's firebird.conf lists the engine alone).

#include <string>

#include "firebird/text_bytes.h"
#include "host/command_line.h"

namespace updater::rehearsal {

/// "\"{root}\Firebird_2_1\bin\gbak.exe\" -b -g -v -user SYSDBA -pas {password}
/// 127.0.0.1/3052:\"{database}\" \"{backup}\"": an online backup through the 2.1 server.
CommandLine ServerBackupCommand(const std::string& install_root, const std::string& password,
                                const std::string& database, const std::string& backup);
/// "\"...\gbak.exe\" -c -v -user SYSDBA -pas {password} \"{backup}\" 127.0.0.1/3052:\"{copy}\"".
CommandLine ServerRestoreCommand(const std::string& install_root, const std::string& password,
                                 const std::string& backup, const std::string& copy);

/// "\"{kit}\Firebird_3_0\gbak.exe\" -c -v [-fix_fss_d X] [-fix_fss_m Y] -user SYSDBA
/// \"{backup}\" \"{copy}\"": the night's restore of step 51, embedded.
CommandLine EmbeddedRestoreCommand(const std::string& kit_root, const std::string& backup,
                                   const std::string& copy, RestoreCharset data,
                                   RestoreCharset metadata);
/// "\"...\Firebird_3_0\isql.exe\" -q -m -nodbtriggers -i {script}": a script that connects by
/// itself, its database's triggers kept from firing.
CommandLine EmbeddedLookCommand(const std::string& kit_root, const std::string& script);
/// "\"...\Firebird_3_0\isql.exe\" -q -m -user SYSDBA \"{database}\" -i {script}".
CommandLine EmbeddedScriptCommand(const std::string& kit_root, const std::string& database,
                                  const std::string& script);
/// "\"...\Firebird_3_0\isql.exe\" -q -m -user SYSDBA -i {script}": a script that creates or
/// connects to its database by itself, as SYSDBA.
CommandLine EmbeddedScriptFileCommand(const std::string& kit_root, const std::string& script);
/// "\"...\Firebird_3_0\isql.exe\" -x -user SYSDBA \"{database}\"": the metadata as a script.
CommandLine EmbeddedExtractCommand(const std::string& kit_root, const std::string& database);

}  // namespace updater::rehearsal
