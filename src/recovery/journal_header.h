#pragma once

// The journal's header: written once, before the first journal, and never rewritten, so that
// a journal that cannot be read still says which database its run was migrating. It is
// deleted with the journal.

#include <optional>
#include <string>

namespace updater {

inline constexpr const char kJournalHeaderFileName[] = "Updater-recuperacao-inicio.dat";

struct JournalHeader {
  std::string started;         // "ddmmyyyy-hhnnss"
  int option = 0;
  std::string database;        // "" for option 1
  std::string program_folder;
};

std::string FormatJournalHeader(const JournalHeader& header);

/// The header, or why it cannot be trusted.
struct HeaderReading {
  std::optional<JournalHeader> header;
  std::string unreadable;
};
HeaderReading ReadJournalHeaderText(const std::string& bytes);

}  // namespace updater
