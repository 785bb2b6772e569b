#pragma once

// The fixed names of the files the program writes for the tools, and of the backup it has gbak
// write. Those marked as holding a password never outlive the tool that reads them.

namespace updater {

/// The settings `{AppDir}\Updater.ini`.
inline constexpr const char kSettingsFileName[] = "Updater.ini";
/// The SYSDBA script `{AppDir}\__temp1.dat` (holds a password).
inline constexpr const char kSysdbaScriptName[] = "__temp1.dat";
/// The privileges script `{AppDir}\__temp.dat` (holds passwords).
inline constexpr const char kPrivilegesScriptName[] = "__temp.dat";
/// Both scripts that the failure path deletes by name.
inline constexpr const char* kPasswordScriptNames[] = {kSysdbaScriptName, kPrivilegesScriptName};
/// The login-check script `{AppDir}\__conferencia.dat` (holds passwords).
inline constexpr const char kLoginCheckScriptName[] = "__conferencia.dat";
/// The site check's script `{AppDir}\__verificacao.dat` (holds the legacy SYSDBA password).
inline constexpr const char kSiteCheckScriptName[] = "__verificacao.dat";
/// The script of the look at the texts `{AppDir}\__textos.dat` (holds the legacy SYSDBA password).
inline constexpr const char kTextLookScriptName[] = "__textos.dat";
/// Every file of the program folder that holds passwords, by the names the program writes, as the
/// start-up sweep looks for what a killed run left. A site's own files of other names stay.
inline constexpr const char* kLeftPasswordFileNames[] = {
    kSysdbaScriptName, kPrivilegesScriptName, kLoginCheckScriptName, kSiteCheckScriptName,
    kTextLookScriptName,    "Comando_metadata_original.sql", "Comando_metadata_modificado.sql"};
/// The IBEScript command files: "Comando_" + the metadata file's name (holds a password).
inline constexpr const char kCommandFilePrefix[] = "Comando_";
/// Where the databases.conf template takes the migrated database's path.
inline constexpr const char kDatabaseNamePlaceholder[] = "###DATABASENAME###";
/// The backup beside the database that both restores read.
inline constexpr const char kBackupFileName[] = "VG_BACKUP_FILE.FBK";

}  // namespace updater
