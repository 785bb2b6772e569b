#pragma once

// What a run that changes the machine keeps on disk while it runs (the journal), so that a
// failure, an interruption or the next start after a killed run can give the site back: the
// run's start, the paths it works on, the services before its first step, and how far it got.
// It holds no password.

#include <map>
#include <string>
#include <vector>

#include "site_services.h"

namespace updater {

struct RunJournal {
  std::string started;          // the run's start, "ddmmyyyy-hhnnss": the FALHA_ files' stamp
  int option = 0;               // 1, 2 or 4
  std::string database;         // the database as named on entry; "" for option 1
  std::string saved_database;   // where step 18 keeps it (BKP_ORIGINAL_)
  std::string backup;           // the backup beside the database
  std::string install_root;
  bool firebird15 = false;      // the site has a Firebird_1_5 folder (its services are the
                                // DefaultInstance names)
  std::map<std::string, ServiceState> services_before;
  int step = 0;                 // the last step begun that changes the machine
  bool databases_conf_saved = false;   // step 53 began; what it replaced is kept beside
  bool databases_conf_existed = false; // there was a databases.conf to keep
  std::vector<std::string> pending;    // what an earlier recovery could not do
};

}  // namespace updater
