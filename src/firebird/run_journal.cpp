/*
 * Turns the journal of a run into "key=value" text and back, and keeps the file in step with the
 * copy in the context. BeginJournal saves a first state and only then sets `ctx.journal`;
 * JournalStep and SaveDatabasesConf change that copy and write it out again, and do nothing while
 * it is empty. All writing ends in SaveJournal, which replaces the file whole. Reading needs only
 * a FileSystem and the program folder, so a journal can be read with no Context at hand.
 */
#include "firebird/run_journal.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "failure.h"
#include "firebird/firebird_kits.h"
#include "host/host.h"
#include "host/system_text.h"
#include "host/path_parts.h"
#include "firebird/migration_files.h"
#include "firebird/option.h"
#include "program_files.h"
#include "text/text_lines.h"

namespace updater {
namespace {

// Used in both directions, so each word must stay unique. A journal already on disk is read with
// these words: one renamed here would come back as Unknown.
constexpr std::pair<ServiceState, std::string_view> kStateWords[] = {
    {ServiceState::Unknown, "desconhecido"}, {ServiceState::NotInstalled, "ausente"},
    {ServiceState::Stopped, "parado"},       {ServiceState::Running, "executando"},
    {ServiceState::Changing, "mudando"},
};

std::string_view StateWord(ServiceState state) {
  for (const auto& [s, word] : kStateWords)
    if (s == state) return word;
  return "desconhecido";
}

// The match is exact, and a word not in the table gives Unknown instead of failing. StartsAgain
// then treats that service as one that was running.
ServiceState StateOfWord(std::string_view word) {
  for (const auto& [s, w] : kStateWords)
    if (w == word) return s;
  return ServiceState::Unknown;
}

// What follows the prefix in the key is the service's name, so the services need no fixed list of
// keys.
constexpr std::string_view kServicePrefix = "servico.";

std::string TwoDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

// std::stoi reads leading digits, so "12abc" gives 12; empty text, text without a number or one
// out of range throws and gives the fallback.
int NumberOr(const std::string& text, int fallback) {
  try {
    return std::stoi(text);
  } catch (...) {
    return fallback;
  }
}

}  // namespace

std::string JournalPath(const std::string& app_dir) { return paths::FileIn(app_dir, kJournalFileName); }

std::string SavedDatabasesConfPath(const std::string& app_dir) {
  return paths::FileIn(app_dir, kSavedDatabasesConfName);
}

// Values are written unescaped, one to a line, so none may hold a line break. An '=' inside a
// value does no harm, as ParseJournal splits at the first one.
std::string FormatJournal(const RunJournal& j) {
  std::string text;
  auto line = [&text](std::string_view key, const std::string& value) {
    text.append(key).append("=").append(value).append("\r\n");
  };
  line("inicio", j.started);
  line("opcao", std::to_string(j.option));
  line("banco", j.database);
  line("banco_guardado", j.saved_database);
  line("backup", j.backup);
  line("raiz", j.install_root);
  line("firebird15", j.firebird15 ? "sim" : "nao");
  for (const auto& [name, state] : j.services_before)
    line(std::string(kServicePrefix) + name, std::string(StateWord(state)));
  line("passo", std::to_string(j.step));
  // Two flags in one word: "guardado" means there is a copy to put back, "ausente" that the look
  // was made and no file was there, "nao_alterado" that the look was not made yet.
  line("databases.conf",
       !j.databases_conf_saved ? "nao_alterado" : j.databases_conf_existed ? "guardado" : "ausente");
  for (const std::string& pending : j.pending) line("pendente", pending);
  return text;
}

// Lines may come in any order. Unknown keys are skipped, missing ones leave the field's default,
// and of a repeated key the last line wins, except "pendente", which adds an entry each time.
RunJournal ParseJournal(const std::string& text) {
  RunJournal j;
  TextLines lines;
  lines.SetText(text);
  for (const std::string& line : lines.lines()) {
    // "banco=C:\a=b.fdb" gives the key "banco" and the value "C:\a=b.fdb".
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "inicio") j.started = value;
    else if (key == "opcao") j.option = NumberOr(value, 0);
    else if (key == "banco") j.database = value;
    else if (key == "banco_guardado") j.saved_database = value;
    else if (key == "backup") j.backup = value;
    else if (key == "raiz") j.install_root = value;
    else if (key == "firebird15") j.firebird15 = value == "sim";
    else if (key.rfind(kServicePrefix, 0) == 0)
      j.services_before[key.substr(kServicePrefix.size())] = StateOfWord(value);
    else if (key == "passo") j.step = NumberOr(value, 0);
    else if (key == "databases.conf") {
      j.databases_conf_saved = value != "nao_alterado";
      j.databases_conf_existed = value == "guardado";
    } else if (key == "pendente") j.pending.push_back(value);
  }
  return j;
}

std::optional<RunJournal> ReadJournal(FileSystem& files, const std::string& app_dir) {
  const std::string path = JournalPath(app_dir);
  if (!files.FileExists(path)) return std::nullopt;
  return ParseJournal(files.ReadWholeFile(path));
}

// The suffix keeps the new file in the journal's own folder, so replacing the journal is a move
// within one folder.
std::string NewJournalPath(const std::string& app_dir) { return JournalPath(app_dir) + ".novo"; }

void RemoveLeftNewJournal(FileSystem& files, const std::string& app_dir) {
  const std::string fresh = NewJournalPath(app_dir);
  if (files.FileExists(fresh)) files.RemoveFile(fresh);
}

namespace {

// Another program (an antivirus, an indexer) may hold the journal for a moment.
constexpr int kReplaceAttempts = 10;
// Ten attempts have nine pauses between them, so a held journal delays a step by about 2.7 seconds
// before the run gives up.
constexpr unsigned kReplacePauseMs = 300;

/// The journal is never rewritten in place, where a power cut between the truncation and the
/// flush would leave it empty: it is written whole to a new file beside it, flushed, and put in
/// its place in one step, so that either the old journal or the new one is there, whole.
void SaveJournal(Context& ctx, const RunJournal& journal) {
  const std::string path = JournalPath(ctx.state.AppDir);
  const std::string fresh = NewJournalPath(ctx.state.AppDir);
  ctx.host.WriteWholeFile(fresh, FormatJournal(journal));
  SystemStatus replaced;
  for (int attempt = 1;; ++attempt) {
    replaced = ctx.host.MoveReplacing(fresh, path);
    // Tested before the pause, so the last failed attempt is reported without another wait.
    if (replaced || attempt == kReplaceAttempts) break;
    ctx.host.Sleep(kReplacePauseMs);
  }
  if (replaced) return;
  ctx.host.RemoveFile(fresh);
  // The old journal stays the state: the step that wanted this one does not begin.
  throw Failure::Base("Não foi possível gravar o diário de recuperação " + path + " (" +
                      SystemText(ctx.host, replaced.code) + ").");
}

}  // namespace

void WriteJournal(Context& ctx) {
  if (ctx.journal) SaveJournal(ctx, *ctx.journal);
}

// LearnServices must have run before this: the journal takes the service states as they stand in
// the findings now.
void BeginJournal(Context& ctx, bool firebird15) {
  const RunState& state = ctx.state;
  const LocalTime t = ctx.host.Now();
  RunJournal j;
  // Day, month, year, then the time: 5 March 2024 at 14:07:09 becomes "05032024-140709".
  j.started = TwoDigits(t.day) + TwoDigits(t.month) + std::to_string(t.year) + "-" +
              TwoDigits(t.hour) + TwoDigits(t.minute) + TwoDigits(t.second);
  j.option = state.Option;
  // For an option that does not migrate, these three keys are still written, with whatever the new
  // RunJournal holds.
  if (ChosenOption(state).MigratesDatabase()) {
    j.database = state.DatabaseName;
    j.saved_database = SavedOriginalPath(state);
    j.backup = state.BackupFile;
  }
  j.install_root = state.InstallRoot;
  j.firebird15 = firebird15;
  j.services_before = ctx.findings.services_before;
  // Kept only once it is on disk: a run that cannot write it stops before changing anything.
  SaveJournal(ctx, j);
  ctx.journal = std::move(j);
}

// The step may begin only after this returns. When the write throws, the file still names the step
// before.
void JournalStep(Context& ctx, int step) {
  if (!ctx.journal) return;
  ctx.journal->step = step;
  WriteJournal(ctx);
}

// Must run before ChangeDatabaseConf, which removes the installed file. The copy is written first
// and the journal last, so a cut in between leaves no journal that claims a copy not yet made.
void SaveDatabasesConf(Context& ctx) {
  if (!ctx.journal) return;
  const std::string installed =
      kits::ToolFolder(ctx.state.InstallRoot, kits::Kit::Firebird30) + "databases.conf";
  ctx.journal->databases_conf_existed = ctx.host.FileExists(installed);
  if (ctx.journal->databases_conf_existed)
    ctx.host.WriteWholeFile(SavedDatabasesConfPath(ctx.state.AppDir), ctx.host.ReadWholeFile(installed));
  // Set even when there was no file to copy: with `databases_conf_existed` false it records that
  // absence.
  ctx.journal->databases_conf_saved = true;
  WriteJournal(ctx);
}

// The copy in memory goes first, so a later JournalStep cannot bring the file back. The journal is
// the first file deleted: a cut after that leaves only files that no journal points to, and
// ReadJournal finds nothing.
void EndJournal(Context& ctx) {
  ctx.journal.reset();
  for (const std::string& path : {JournalPath(ctx.state.AppDir), NewJournalPath(ctx.state.AppDir),
                                  SavedDatabasesConfPath(ctx.state.AppDir)})
    if (ctx.host.FileExists(path)) ctx.host.RemoveFile(path);
}

}  // namespace updater
