#pragma once

// The site most run-sequence tests start from, laid out in memory: the program and its
// companion files in C:\Migracao (the current folder), the 2.1 kit below `root`, the database
// C:\Dados\BANCO.FDB, an empty Firebird 3 package; and the run state the inputs would leave
// for it.

#include <memory>
#include <string>

#include "fake_host.h"
#include "funcoes.h"

namespace updater::testing {

// An empty zip archive: the end-of-central-directory record alone.
inline const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');

inline void LayOutMigrationSite(FakeHost& host, const std::string& root) {
  host.cwd = "C:\\Migracao";
  host.program_path = "C:\\Migracao\\Updater.exe";
  host.AddDir("C:\\Migracao");
  host.AddDir(root + "\\Firebird_2_1\\bin");
  host.AddFile(root + "\\Firebird_2_1\\bin\\isql.exe");
  host.AddFile("C:\\Dados\\BANCO.FDB", "database");
  host.AddFile("C:\\Migracao\\firebird.conf", "RemoteServicePort = 3053\r\n");
  host.AddFile("C:\\Migracao\\databases.conf", "BANCO = ###DATABASENAME###\r\n");
  host.AddFile("C:\\Migracao\\ScriptCriaProcedurePrivileges.sql", "-- procedures\r\n");
  host.AddFile("C:\\Migracao\\fb3.zip", kEmptyZip);
}

/// The run state and credentials of a run of `option` on that site, its lists new.
inline void PrepareMigrationRun(Context& ctx, const std::string& root, int option) {
  RunState& s = ctx.state;
  s.AppDir = "C:\\Migracao";
  s.InstallRoot = root;
  s.DatabaseDir = "C:\\Dados";
  s.DatabaseName = "C:\\Dados\\BANCO.FDB";
  s.BackupFile = "C:\\Dados\\VG_BACKUP_FILE.FBK";
  s.PackageFile = "fb3.zip";
  s.ScriptEncoding = TextEncoding::Ansi;
  ctx.log.Begin();
  s.Option = option;
  s.OptionText = std::to_string(option);
  ctx.credentials = {"legacypw", "sysdbapw", "adminpw", "subadminpw", "userpw"};
}

}  // namespace updater::testing
