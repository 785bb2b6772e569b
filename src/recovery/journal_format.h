#pragma once

// The journal as it lies on disk: "versao=2" first, one "key=value" line a field or a fact
// (fields of a fact separated by "|", which no Windows path can hold), and a last line with
// the CRC-32 of every line before it. A journal without a "versao=" line was written by the
// version before this one.

#include <optional>
#include <string>

#include "journal_record.h"

namespace updater {

std::string FormatJournal(const RunJournal& journal);

/// A journal read back: the journal, or why it cannot be trusted ("o arquivo está vazio", "a
/// soma de verificação não confere", "falta o campo passo", ...), in which case nothing may be
/// undone from it.
struct JournalReading {
  std::optional<RunJournal> journal;
  std::string unreadable;
};
JournalReading ReadJournalText(const std::string& bytes);

/// Reads one of the fields both versions write alike (start, paths, services, pending lines)
/// into `journal`; false for another key.
bool ReadRunField(RunJournal& journal, const std::string& key, const std::string& value);

/// The words the journal gives a service state, and back.
std::string ServiceStateWord(ServiceState state);
ServiceState ServiceStateOfWord(const std::string& word);

}  // namespace updater
