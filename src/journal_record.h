#pragma once

// What a run that changes the machine keeps on disk while it runs (the journal), so that a
// failure, an interruption or the next start after a killed run can give the site back: the
// run's start, the paths it works on, the services before its first step, and what each step
// that changes the machine was about to do (its facts), recorded before the step does it. It
// holds no password.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/file_identity.h"
#include "site_services.h"

namespace updater {

/// One thing a step was about to do to the machine, and what undoing it needs.
struct JournalFact {
  enum class Kind {
    FileCreated,        // path: a file the run makes (it was not there before)
    FileMoved,          // path moved to `to`; `identity`: the file moved
    FolderCreated,      // path: a folder the run made
    ServiceStopped,     // path: the service's name
    ServiceStarted,
    ServiceDeleted,
    ServiceRegistered,
    DatabasesConfKept,  // Firebird 3's databases.conf copied beside the journal: its size, crc
    DatabasesConfAbsent,  // there was no databases.conf to keep
  };
  Kind kind;
  std::string path;
  std::string to;
  /// The moved file's identity; none in a journal of the version before this one.
  std::optional<FileIdentity> identity;
  /// The kept copy's size and CRC-32; none in a journal of the version before this one.
  std::optional<std::uint64_t> size;
  std::optional<std::uint32_t> crc;
};

struct RunJournal {
  /// 2; 1 for a journal that the version before this one wrote (its facts are what its step
  /// number meant to that version).
  int version = 2;
  std::string started;          // the run's start, "ddmmyyyy-hhnnss": the FALHA_ files' stamp
  int option = 0;               // 1, 2 or 4
  std::string database;         // the database as named on entry; "" for option 1
  std::string saved_database;   // where step 18 keeps it (BKP_ORIGINAL_)
  std::string backup;           // the backup beside the database
  std::string install_root;
  bool firebird15 = false;      // the site has a Firebird_1_5 folder (its services are the
                                // DefaultInstance names)
  std::map<std::string, ServiceState> services_before;
  int step = 0;                 // the last step begun that changes the machine: shown, never
                                // what decides the recovery
  std::vector<JournalFact> facts;      // in the order they were recorded
  std::vector<std::string> pending;    // what an earlier recovery could not do
  /// The run ended with the site as it should be (it succeeded, or its site was given back
  /// whole): the journal only waits to be deleted, and nothing may be undone from it.
  bool finished = false;

  bool Has(JournalFact::Kind kind, const std::string& path) const {
    for (const JournalFact& fact : facts)
      if (fact.kind == kind && fact.path == path) return true;
    return false;
  }
};

}  // namespace updater
