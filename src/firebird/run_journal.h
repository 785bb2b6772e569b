#pragma once

// The journal file of a run: written before the first step and before every step that changes
// the machine, read by the next start when a run was killed, deleted once the site is as it
// should be. One "key=value" line a fact, UTF-8.

#include <optional>
#include <string>

#include "run_context.h"

namespace updater {

class FileSystem;

inline constexpr const char kJournalFileName[] = "Updater-recuperacao.dat";
/// databases.conf of Firebird 3 as it was before step 53 replaced it.
inline constexpr const char kSavedDatabasesConfName[] = "Updater-recuperacao-databases.conf";

std::string JournalPath(const std::string& app_dir);
std::string SavedDatabasesConfPath(const std::string& app_dir);
/// Where each new state of the journal is written before it replaces the journal.
std::string NewJournalPath(const std::string& app_dir);
/// A new state that a cut left before it replaced the journal: the journal is the last state (a
/// step begins only once its journal is in place), so the new file goes.
void RemoveLeftNewJournal(FileSystem& files, const std::string& app_dir);

std::string FormatJournal(const RunJournal& journal);
RunJournal ParseJournal(const std::string& text);

/// The journal left by an earlier run in the program folder, if there is one.
std::optional<RunJournal> ReadJournal(FileSystem& files, const std::string& app_dir);

/// Starts the journal of this run: its start, option, paths and the services learned before
/// the first step; written at once.
void BeginJournal(Context& ctx, bool firebird15);
/// Records that `step` is about to change the machine; written before the step runs.
void JournalStep(Context& ctx, int step);
/// Keeps databases.conf of Firebird 3 beside the journal, before step 53 replaces it.
void SaveDatabasesConf(Context& ctx);
/// Writes the journal as it stands.
void WriteJournal(Context& ctx);
/// The run no longer needs it: the journal and what it kept are deleted.
void EndJournal(Context& ctx);

}  // namespace updater
