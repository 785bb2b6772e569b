#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/text_lines.h"

namespace updater {

/// The one process-wide record of the run. Paths use backslashes and are kept bare: quotes are
/// added only where a command line or a script is written. Texts are UTF-8.
struct RunState {
  std::string AppDir;        // folder of the program file, no trailing backslash (a drive root keeps it)
  std::string DatabaseDir;   // folder of the database
  std::string DatabaseName;  // path of the database as the technician named it; never changes
  /// The database the security steps (SYSDBA, databases.conf, roles and users, and the checks
  /// after them) work on: DatabaseName in option 3; in options 1, 2 and 4, from step 47 on, the
  /// Firebird 3 database beside it (V3_<name>).
  std::string ConfiguredDatabase;
  std::string BackupFile;    // path of the intermediate backup beside the database
  std::string PackageFile;   // path of the Firebird 3 zip package
  std::string InstallRoot;   // folder that holds Firebird_1_5, Firebird_2_1, Firebird_3_0; may be empty
  std::string OptionText;    // the option as typed, or "1" in the "FIREBIRD" start
  std::int32_t Option = 0;   // 1 to 4
  /// How the security procedures' scripts are saved: ANSI until step 53 loads the databases.conf
  /// template, whose encoding (its byte-order mark) the scripts written after it take, until
  /// BuildPrivileges is done with them.
  TextEncoding ScriptEncoding = TextEncoding::Ansi;
};

}  // namespace updater
