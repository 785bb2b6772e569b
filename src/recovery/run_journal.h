#pragma once

// The journal file of a run: written before the first step and before each step that changes
// the machine, with what that step is about to do; read by the next start when a run was
// killed; deleted once the site is as it should be. Each state is written whole to a new file
// and then takes the journal's place in one step, so that a power cut leaves the old state or
// the new one, never a part (journal_format.h says how it is written).

#include <optional>
#include <string>

#include "recovery/journal_format.h"
#include "host/system_status.h"
#include "run_context.h"

namespace updater {

class FileSystem;

inline constexpr const char kJournalFileName[] = "Updater-recuperacao.dat";
/// databases.conf of Firebird 3 as it was before step 53 replaced it.
inline constexpr const char kSavedDatabasesConfName[] = "Updater-recuperacao-databases.conf";

std::string JournalPath(const std::string& app_dir);
std::string JournalHeaderPath(const std::string& app_dir);
std::string SavedDatabasesConfPath(const std::string& app_dir);
/// Where each new state of the journal is written before it replaces the journal.
std::string NewJournalPath(const std::string& app_dir);
/// A new state that a cut left before it replaced the journal: the journal is the last state (a
/// step begins only once its journal is in place), so the new file goes; so does a header left
/// without a journal (the cut came before the first journal: nothing had changed).
void RemoveLeftNewJournal(FileSystem& files, const std::string& app_dir);

/// The journal left by an earlier run in the program folder, read, if there is one.
std::optional<JournalReading> ReadJournal(FileSystem& files, const std::string& app_dir);

/// Starts the journal of this run: the header, then the journal with its start, option, paths
/// and the services learned before the first step; written at once.
void BeginJournal(Context& ctx, bool firebird15);
/// Records that `step` is about to change the machine; written before the step runs.
void JournalStep(Context& ctx, int step);
/// Records what the step is about to do, before it does it (a fact recorded already is not
/// recorded twice).
void RecordFact(Context& ctx, JournalFact::Kind kind, const std::string& path);
/// Records a move with the identity of the file moved. Gives how reading the identity failed;
/// nothing is recorded then.
SystemStatus RecordMove(Context& ctx, const std::string& from, const std::string& to);
/// Keeps databases.conf of Firebird 3 beside the journal, before step 53 replaces it.
void SaveDatabasesConf(Context& ctx);
/// Writes the journal as it stands.
void WriteJournal(Context& ctx);
/// The run no longer needs it: the journal is marked finished, then it and what it kept are
/// deleted. Gives whether a journal that is not marked finished is still there (neither the mark
/// nor the deletion could be made): the next start would give back a site that is as it should be.
[[nodiscard]] bool EndJournal(Context& ctx);
/// A journal left marked finished: nothing to undo, it and what it kept go.
void RemoveFinishedJournal(FileSystem& files, const std::string& app_dir);

}  // namespace updater
