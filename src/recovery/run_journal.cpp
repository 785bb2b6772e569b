#include "recovery/run_journal.h"

#include <utility>

#include "failure.h"
#include "recovery/checksummed_lines.h"
#include "firebird/firebird_kits.h"
#include "recovery/journal_header.h"
#include "firebird/migration_files.h"
#include "firebird/option.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "host/system_text.h"
#include "host/time_stamp.h"

namespace updater {
namespace {

using Kind = JournalFact::Kind;

// Another program (an antivirus, an indexer) may hold the journal for a moment.
constexpr int kReplaceAttempts = 10;
constexpr unsigned kReplacePauseMs = 300;

std::string NewFileOf(const std::string& path) { return path + ".novo"; }

/// `bytes` written whole to a new file beside `path`, flushed, then put in its place in one
/// step, so that either the old file or the new one is there, whole.
SystemStatus ReplaceWhole(Host& host, const std::string& path, const std::string& bytes) {
  const std::string fresh = NewFileOf(path);
  host.WriteWholeFile(fresh, bytes);
  SystemStatus replaced;
  for (int attempt = 1;; ++attempt) {
    replaced = host.MoveReplacing(fresh, path);
    if (replaced || attempt == kReplaceAttempts) break;
    host.Sleep(kReplacePauseMs);
  }
  if (!replaced) (void)host.RemoveFile(fresh);
  return replaced;
}

void SaveJournal(Context& ctx, const RunJournal& journal) {
  const std::string path = JournalPath(ctx.state.AppDir);
  const SystemStatus replaced = ReplaceWhole(ctx.host, path, FormatJournal(journal));
  // The old journal stays the state: the step that wanted this one does not begin.
  if (!replaced)
    throw Failure::Base("Não foi possível gravar o diário de recuperação " + path + " (" +
                        SystemText(ctx.host, replaced.code) + ").");
}

std::string InstalledDatabasesConf(const std::string& root) {
  return kits::ToolFolder(root, kits::Kit::Firebird30) + "databases.conf";
}

void AddFact(Context& ctx, JournalFact fact) {
  for (const JournalFact& known : ctx.journal->facts)
    if (known.kind == fact.kind && known.path == fact.path && known.to == fact.to) return;
  RunJournal next = *ctx.journal;
  next.facts.push_back(std::move(fact));
  SaveJournal(ctx, next);  // on disk before the journal in memory says so
  ctx.journal = std::move(next);
}

}  // namespace

std::string JournalPath(const std::string& app_dir) { return paths::FileIn(app_dir, kJournalFileName); }

std::string JournalHeaderPath(const std::string& app_dir) {
  return paths::FileIn(app_dir, kJournalHeaderFileName);
}

std::string SavedDatabasesConfPath(const std::string& app_dir) {
  return paths::FileIn(app_dir, kSavedDatabasesConfName);
}

std::string NewJournalPath(const std::string& app_dir) { return NewFileOf(JournalPath(app_dir)); }

void RemoveLeftNewJournal(FileSystem& files, const std::string& app_dir) {
  for (const std::string& fresh :
       {NewJournalPath(app_dir), NewFileOf(SavedDatabasesConfPath(app_dir))})
    if (files.FileExists(fresh)) (void)files.RemoveFile(fresh);
  const std::string header = JournalHeaderPath(app_dir);
  if (!files.FileExists(JournalPath(app_dir)) && files.FileExists(header))
    (void)files.RemoveFile(header);
}

std::optional<JournalReading> ReadJournal(FileSystem& files, const std::string& app_dir) {
  const std::string path = JournalPath(app_dir);
  if (!files.FileExists(path)) return std::nullopt;
  return ReadJournalText(files.ReadWholeFile(path));
}

void WriteJournal(Context& ctx) {
  if (ctx.journal) SaveJournal(ctx, *ctx.journal);
}

void BeginJournal(Context& ctx, bool firebird15) {
  const RunState& state = ctx.state;
  RunJournal j;
  j.started = FileNameStamp(ctx.host.Now());
  j.option = state.Option;
  if (ChosenOption(state).MigratesDatabase()) {
    j.database = state.DatabaseName;
    j.saved_database = SavedOriginalPath(state);
    j.backup = state.BackupFile;
  }
  j.install_root = state.InstallRoot;
  j.firebird15 = firebird15;
  j.services_before = ctx.findings.services_before;
  // Written once, before the journal: whatever becomes of the journal, it says which database
  // the run was migrating.
  ctx.host.WriteWholeFile(JournalHeaderPath(state.AppDir),
                          FormatJournalHeader({j.started, j.option, j.database, state.AppDir}));
  // Kept only once it is on disk: a run that cannot write it stops before changing anything.
  SaveJournal(ctx, j);
  ctx.journal = std::move(j);
  ctx.phase.SetJournalOnDisk(true);
}

void JournalStep(Context& ctx, int step) {
  if (!ctx.journal) return;
  ctx.journal->step = step;
  WriteJournal(ctx);
}

void RecordFact(Context& ctx, Kind kind, const std::string& path) {
  if (ctx.journal) AddFact(ctx, {kind, path, "", std::nullopt, std::nullopt, std::nullopt});
}

SystemStatus RecordMove(Context& ctx, const std::string& from, const std::string& to) {
  if (!ctx.journal) return {};
  SystemResult<FileIdentity> identity = ctx.host.IdentifyFile(from);
  if (!identity) return identity.error();
  AddFact(ctx, {Kind::FileMoved, from, to, *identity, std::nullopt, std::nullopt});
  return {};
}

void SaveDatabasesConf(Context& ctx) {
  if (!ctx.journal) return;
  const std::string installed = InstalledDatabasesConf(ctx.state.InstallRoot);
  if (!ctx.host.FileExists(installed)) {
    AddFact(ctx, {Kind::DatabasesConfAbsent, installed, "", std::nullopt, std::nullopt, std::nullopt});
    return;
  }
  const std::string saved = SavedDatabasesConfPath(ctx.state.AppDir);
  const std::string bytes = ctx.host.ReadWholeFile(installed);
  if (const SystemStatus kept = ReplaceWhole(ctx.host, saved, bytes); !kept)
    throw Failure::Base("Não foi possível guardar uma cópia de " + installed + " em " + saved +
                        " (" + SystemText(ctx.host, kept.code) + ").");
  // Recorded once the copy is in place, with what it must hold.
  AddFact(ctx, {Kind::DatabasesConfKept, installed, "", std::nullopt,
                static_cast<std::uint64_t>(bytes.size()), Crc32(bytes)});
}

void RemoveFinishedJournal(FileSystem& files, const std::string& app_dir) {
  // The journal first: a header or a kept copy left alone is deleted at the next start.
  for (const std::string& path : {JournalPath(app_dir), NewJournalPath(app_dir),
                                  SavedDatabasesConfPath(app_dir), JournalHeaderPath(app_dir)})
    if (files.FileExists(path)) (void)files.RemoveFile(path);
}

bool EndJournal(Context& ctx) {
  bool marked = false;
  if (ctx.journal) {
    RunJournal done = *ctx.journal;
    done.finished = true;
    try {
      SaveJournal(ctx, done);
      marked = true;
    } catch (const Failure&) {
      // An antivirus may hold it: the deletion below may still work.
    }
  }
  ctx.journal.reset();
  RemoveFinishedJournal(ctx.host, ctx.state.AppDir);
  const bool left = ctx.host.FileExists(JournalPath(ctx.state.AppDir));
  ctx.phase.SetJournalOnDisk(left);
  return left && !marked;
}

}  // namespace updater
