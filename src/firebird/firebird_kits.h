#pragma once

// Firebird (src/firebird/): what the program knows of Firebird, its tools and its services.
//
// The outside Firebird kits and the Windows service controller: kit folders, service names,
// endpoints and the argument forms of sc.exe, instsvc.exe, gbak.exe and isql.exe. Every command
// line the run sequence and the security procedures start is built here, from named parts, as a
// list of arguments (host/command_line.h) that is flattened once. Paths arrive bare: a tool path,
// a database and a backup are written between double quotes, a script path only when it holds a
// blank. `install_root` is inserted as it is (it may be empty or end with a backslash).

#include <string>

#include "firebird/text_bytes.h"
#include "host/command_line.h"

namespace updater::kits {

enum class Kit { Firebird15, Firebird21, Firebird30 };

// Windows services.
inline constexpr const char kGuardianDefaultInstance[] = "FirebirdGuardianDefaultInstance";
inline constexpr const char kServerDefaultInstance[] = "FirebirdServerDefaultInstance";
inline constexpr const char kGuardianFirebird21[] = "FirebirdGuardianFirebird_2_1";
inline constexpr const char kServerFirebird21[] = "FirebirdServerFirebird_2_1";
inline constexpr const char kServerFirebird3[] = "FirebirdServerFirebird_3";
/// Every service the run stops, starts or deletes, in the order of the step table.
inline constexpr const char* kSiteServices[] = {kGuardianDefaultInstance, kServerDefaultInstance,
                                                kGuardianFirebird21, kServerFirebird21,
                                                kServerFirebird3};

// Network endpoints, followed directly by the database path.
inline constexpr const char kFirebird21Endpoint[] = "127.0.0.1/3052:";
inline constexpr const char kFirebird3Endpoint[] = "127.0.0.1/3053:";

/// The kit's root folder: "{InstallRoot}\Firebird_1_5", "...\Firebird_2_1", "...\Firebird_3_0".
std::string KitRoot(const std::string& install_root, Kit kit);
/// The folder that holds the kit's tools, with a trailing backslash:
/// "{InstallRoot}\Firebird_2_1\bin\" or "{InstallRoot}\Firebird_3_0\" (no bin).
std::string ToolFolder(const std::string& install_root, Kit kit);
/// The kit's isql.exe in that folder.
std::string IsqlPath(const std::string& install_root, Kit kit);

enum class ServiceAction { Stop, Start, Delete, Query };
/// "sc.exe stop {service}" and the like.
CommandLine ServiceCommand(ServiceAction action, const std::string& service);

/// "\"{tool folder}instsvc.exe\" i -s -a -g" (1.5), "... -n Firebird_2_1" (2.1),
/// "\"{tool folder}instsvc.exe\" i -a -n Firebird_3" (3.0).
CommandLine InstallServiceCommand(const std::string& install_root, Kit kit);

/// Firebird 2.1 backup:
/// "\"...\gbak.exe\" -b -g -v -user SYSDBA -pas {password} \"{database}\" \"{backup}\"".
CommandLine BackupCommand(const std::string& install_root, const std::string& password,
                          const std::string& database, const std::string& backup_file);
/// Restore with the kit's gbak; Firebird 3.0 adds "-fix_fss_d {data} -fix_fss_m {metadata}",
/// each switch left out when its class keeps its bytes (RestoreCharset::None). By default both
/// read ISO8859_1.
CommandLine RestoreCommand(const std::string& install_root, Kit kit, const std::string& password,
                           const std::string& backup_file, const std::string& database,
                           RestoreCharset data = RestoreCharset::Iso8859_1,
                           RestoreCharset metadata = RestoreCharset::Iso8859_1);
/// "\"...\isql.exe\" {endpoint}\"{database}\" -u SYSDBA -p {password} -i {script}" through the
/// kit's server (2.1: port 3052, 3.0: port 3053); a script path that holds a blank is quoted.
CommandLine IsqlServerCommand(const std::string& install_root, Kit kit, const std::string& database,
                              const std::string& password, const std::string& script);
/// The Firebird 2.1 client library the metadata extraction connects through:
/// "{InstallRoot}\Firebird_2_1\bin\fbclient.dll".
std::string Firebird21ClientLibrary(const std::string& install_root);

/// "IBEScript.exe {command file}": the metadata extraction, by the tool's bare name.
CommandLine IbeScriptCommand(const std::string& command_file);
/// "ZuZudu.exe {original} {modified} {script}": the schema difference that writes the index
/// re-creation script.
CommandLine ZuZuduCommand(const std::string& original, const std::string& modified,
                          const std::string& script);

/// The Firebird 3 kit's isql on a script that connects by itself (the login check):
/// "\"...\Firebird_3_0\isql.exe\" -q -m -i {script}": quiet, errors merged into the output in
/// the order they happen; a script path that holds a blank is quoted.
CommandLine IsqlScriptCommand(const std::string& install_root, const std::string& script);
/// The same with the isql of `kit` (the site check asks the 2.1 server with the 2.1 kit's).
CommandLine IsqlScriptCommand(const std::string& install_root, Kit kit, const std::string& script);

/// The program's own look at a database with the isql of `kit`, on a script that connects by
/// itself, with the database's triggers kept from firing:
/// "\"...\isql.exe\" -q -m -nodbtriggers -i {script}".
CommandLine IsqlLookCommand(const std::string& install_root, Kit kit, const std::string& script);

/// Local access to Firebird 3 without a password:
/// "\"...\Firebird_3_0\isql.exe\" -user SYSDBA {database} -i {script}", the database a quoted
/// path or an alias word; a script path that holds a blank is quoted.
CommandLine IsqlLocalCommand(const std::string& install_root, const CommandArgument& database,
                             const std::string& script);

}  // namespace updater::kits
