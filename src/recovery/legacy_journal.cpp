#include "recovery/legacy_journal.h"

#include <map>
#include <string_view>

#include "firebird/firebird_kits.h"
#include "recovery/journal_format.h"
#include "firebird/migration_files.h"
#include "host/path_parts.h"
#include "program_files.h"
#include "text/text_lines.h"

namespace updater {
namespace {

using Kind = JournalFact::Kind;

// Written by that version on every state, "databases.conf" last before its pending lines: a
// journal without one of them was cut.
constexpr const char* kAlwaysWritten[] = {"inicio", "opcao", "raiz", "firebird15", "passo",
                                          "databases.conf"};

int NumberOr(const std::string& text, int fallback) {
  try {
    return std::stoi(text);
  } catch (...) {
    return fallback;
  }
}

/// What that version's recovery undid after `step`: the backup from step 17 on, the original
/// from step 18 (wherever a file is under its kept name), the kept backup from step 20, the
/// Firebird 3 database from step 51. The services came from their states before the run alone.
void AddFactsOfStep(RunJournal& j, const std::string& databases_conf) {
  auto fact = [&j](Kind kind, std::string path, std::string to = "") {
    JournalFact f{kind, std::move(path), std::move(to), std::nullopt, std::nullopt, std::nullopt};
    j.facts.push_back(std::move(f));
  };
  if (!j.database.empty()) {
    if (j.step >= 17) fact(Kind::FileCreated, j.backup);
    if (j.step >= 18) fact(Kind::FileMoved, j.database, j.saved_database);
    if (j.step >= 20)
      fact(Kind::FileMoved, j.backup,
           paths::FileIn(paths::FolderPart(j.backup), std::string(kSavedPrefix) + kBackupFileName));
    if (j.step >= 51) fact(Kind::FileCreated, Firebird3DatabasePath(j.database));
  }
  const std::string installed =
      kits::ToolFolder(j.install_root, kits::Kit::Firebird30) + "databases.conf";
  if (databases_conf == "guardado") fact(Kind::DatabasesConfKept, installed);
  if (databases_conf == "ausente") fact(Kind::DatabasesConfAbsent, installed);
}

}  // namespace

LegacyReading ReadLegacyJournal(const std::string& text) {
  LegacyReading reading;
  RunJournal& j = reading.journal;
  j.version = 1;
  TextLines lines;
  lines.SetText(text);
  std::map<std::string, std::string> seen;
  for (const std::string& line : lines.lines()) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    seen.emplace(key, value);
    if (ReadRunField(j, key, value)) continue;
    if (key == "opcao") j.option = NumberOr(value, 0);
    else if (key == "passo") j.step = NumberOr(value, -1);
  }
  for (const char* key : kAlwaysWritten) {
    if (!seen.count(key)) {
      reading.unreadable = std::string("falta o campo ") + key;
      return reading;
    }
  }
  if (j.step < 0) {
    reading.unreadable = "o campo passo não é um número";
    return reading;
  }
  AddFactsOfStep(j, seen["databases.conf"]);
  return reading;
}

}  // namespace updater
