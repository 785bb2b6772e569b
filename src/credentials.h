#pragma once

#include <string>

namespace updater {

/// The passwords the run hands to the Firebird tools and scripts. They come from the
/// [credentials] section of Updater.ini beside the program, are fixed for the run, and are
/// never shown on the console nor written to the run log.
struct Credentials {
  std::string LegacySysdbaPassword;  // SYSDBA of the Firebird 2.1 server; first SYSDBA of Firebird 3
  std::string SysdbaPassword;        // SYSDBA of the converted or configured database
  std::string AppAdminPassword;      // user VIRORODIRIVO
  std::string AppSubAdminPassword;   // user VGSUBADMINSAUDE
  std::string AppUserPassword;       // user VGUSERSAUDE
};

}  // namespace updater
