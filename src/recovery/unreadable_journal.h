#pragma once

// What the program says when an earlier run's journal cannot be trusted: it undoes nothing
// (a journal read wrong would move the wrong files), shows what the database's folder holds,
// and says how the technician unblocks the next start once the site is in order: by renaming
// the journal, which the program then no longer sees.

#include <string>
#include <vector>

#include "host/console.h"

namespace updater {

class Host;

/// The report's lines: that the journal is unreadable and why, the files of the database's
/// folder that a run leaves (the folder taken from the journal's header), what to do by hand.
std::vector<std::string> UnreadableJournalReport(Host& host, const std::string& app_dir,
                                                 const std::string& why);

/// The rename that unblocks the next start: `ren "<journal>" "Updater-recuperacao-<stamp>.dat"`.
std::string UnblockingRename(const std::string& app_dir, const LocalTime& now);

/// The last line of a recovery that could not be done whole: the next start looks at the site
/// again and finishes the job; the rename, once the site is in order by other hands.
std::string NextStartLine(const std::string& app_dir, const LocalTime& now);

}  // namespace updater
