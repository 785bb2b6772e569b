#pragma once

// The journal of the version before this one: the same "key=value" fields, no checksum, and in
// place of facts the number of the last step begun, from which that version's recovery decided
// what to undo. A site upgraded in the middle of an incident is recovered with those rules: the
// facts below are what each step number meant to that version.

#include <string>

#include "journal_record.h"

namespace updater {

/// The journal, or why it cannot be read (a field that version always wrote is missing).
struct LegacyReading {
  RunJournal journal;
  std::string unreadable;
};
LegacyReading ReadLegacyJournal(const std::string& text);

}  // namespace updater
