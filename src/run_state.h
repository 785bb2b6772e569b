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
  /// Where the tools of steps 21 to 32 run and leave their intermediate files (the command
  /// files, the metadata files, the index script), which the program then looks at: empty for
  /// the night, whose tools run in the current folder, the program's, and whose files are named
  /// bare; the rehearsal's work folder for its copy.
  std::string ToolFilesDir;

  /// An intermediate file of those steps as the program opens it.
  std::string ToolFile(const std::string& name) const {
    return ToolFilesDir.empty() ? name : ToolFilesDir + "\\" + name;
  }
};

}  // namespace updater
