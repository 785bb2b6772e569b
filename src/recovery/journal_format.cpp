#include "recovery/journal_format.h"

#include <string_view>
#include <utility>

#include "recovery/checksummed_lines.h"
#include "recovery/legacy_journal.h"
#include "host/time_stamp.h"

namespace updater {
namespace {

using Kind = JournalFact::Kind;

constexpr int kVersion = 2;
constexpr std::string_view kServicePrefix = "servico.";

constexpr std::pair<ServiceState, std::string_view> kStateWords[] = {
    {ServiceState::Unknown, "desconhecido"}, {ServiceState::NotInstalled, "ausente"},
    {ServiceState::Stopped, "parado"},       {ServiceState::Running, "executando"},
    {ServiceState::Changing, "mudando"},
};

constexpr std::pair<Kind, std::string_view> kFactKeys[] = {
    {Kind::FileCreated, "criado"},
    {Kind::FileMoved, "movido"},
    {Kind::FolderCreated, "pasta_criada"},
    {Kind::ServiceStopped, "servico_parado"},
    {Kind::ServiceStarted, "servico_iniciado"},
    {Kind::ServiceDeleted, "servico_removido"},
    {Kind::ServiceRegistered, "servico_registrado"},
    {Kind::DatabasesConfKept, "databases.conf_guardado"},
    {Kind::DatabasesConfAbsent, "databases.conf_ausente"},
};

// The fields the recovery cannot do without; a migrating option needs its paths too.
constexpr const char* kNeeded[] = {"inicio", "opcao", "raiz", "firebird15", "passo"};
constexpr const char* kNeededToMigrate[] = {"banco", "banco_guardado", "backup"};

std::string Joined(const std::vector<std::string>& parts) {
  std::string value;
  for (const std::string& part : parts) value += (value.empty() ? "" : "|") + part;
  return value;
}

std::string FactValue(const JournalFact& f) {
  switch (f.kind) {
    case Kind::FileMoved: {
      std::vector<std::string> parts = {f.path, f.to};
      if (f.identity) {
        const FileIdentity& id = *f.identity;
        parts.insert(parts.end(), {Hex8(id.volume), id.file_id, std::to_string(id.size),
                                   std::to_string(id.created), FileNameStamp(id.written)});
      }
      return Joined(parts);
    }
    case Kind::DatabasesConfKept:
      return Joined({f.path, std::to_string(f.size.value_or(0)), Hex8(f.crc.value_or(0))});
    default:
      return f.path;
  }
}

/// A fact from its line; nullopt when the line is incomplete.
std::optional<JournalFact> ParseFact(Kind kind, const std::string& value) {
  JournalFact f{kind, value, "", std::nullopt, std::nullopt, std::nullopt};
  const std::vector<std::string> parts = SplitValue(value);
  if (kind == Kind::FileMoved) {
    if (parts.size() != 7) return std::nullopt;
    f.path = parts[0];
    f.to = parts[1];
    FileIdentity id;
    std::uint64_t volume = 0;
    if (!ReadFieldNumber(parts[2], &volume, 16) || !ReadFieldNumber(parts[4], &id.size) ||
        !ReadFieldNumber(parts[5], &id.created) || !ParseFileNameStamp(parts[6], &id.written))
      return std::nullopt;
    id.volume = static_cast<std::uint32_t>(volume);
    id.file_id = parts[3];
    f.identity = id;
  } else if (kind == Kind::DatabasesConfKept) {
    std::uint64_t size = 0, crc = 0;
    if (parts.size() != 3 || !ReadFieldNumber(parts[1], &size) || !ReadFieldNumber(parts[2], &crc, 16))
      return std::nullopt;
    f.path = parts[0];
    f.size = size;
    f.crc = static_cast<std::uint32_t>(crc);
  }
  if (f.path.empty()) return std::nullopt;
  return f;
}

bool HasVersionLine(const std::string& bytes) {
  std::string text = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
  return text.rfind("versao=", 0) == 0 || text.find("\nversao=") != std::string::npos;
}

JournalReading ReadVersion2(const std::string& bytes) {
  JournalReading reading;
  const CheckedFields checked = ReadChecksummed(bytes);
  if (!checked.why.empty()) {
    reading.unreadable = checked.why;
    return reading;
  }
  const Fields& fields = checked.fields;
  const std::string* version = FieldValue(fields, "versao");
  if (!version || *version != std::to_string(kVersion)) {
    reading.unreadable = "versão " + (version ? *version : std::string()) + " desconhecida";
    return reading;
  }
  for (const char* key : kNeeded) {
    if (!FieldValue(fields, key)) {
      reading.unreadable = std::string("falta o campo ") + key;
      return reading;
    }
  }
  RunJournal j;
  std::uint64_t number = 0;
  if (!ReadFieldNumber(*FieldValue(fields, "opcao"), &number) || (number != 1 && number != 2 && number != 4)) {
    reading.unreadable = "o campo opcao não é 1, 2 nem 4";
    return reading;
  }
  j.option = static_cast<int>(number);
  if (j.option != 1) {
    for (const char* key : kNeededToMigrate) {
      const std::string* value = FieldValue(fields, key);
      if (!value || value->empty()) {
        reading.unreadable = std::string("falta o campo ") + key;
        return reading;
      }
    }
  }
  if (!ReadFieldNumber(*FieldValue(fields, "passo"), &number)) {
    reading.unreadable = "o campo passo não é um número";
    return reading;
  }
  j.step = static_cast<int>(number);
  for (const auto& [key, value] : fields) {
    ReadRunField(j, key, value);
    for (const auto& [kind, fact_key] : kFactKeys) {
      if (key != fact_key) continue;
      std::optional<JournalFact> fact = ParseFact(kind, value);
      if (!fact) {
        reading.unreadable = "a linha " + key + " está incompleta";
        return reading;
      }
      j.facts.push_back(std::move(*fact));
    }
  }
  reading.journal = std::move(j);
  return reading;
}

}  // namespace

bool ReadRunField(RunJournal& j, const std::string& key, const std::string& value) {
  if (key == "inicio") j.started = value;
  else if (key == "banco") j.database = value;
  else if (key == "banco_guardado") j.saved_database = value;
  else if (key == "backup") j.backup = value;
  else if (key == "raiz") j.install_root = value;
  else if (key == "firebird15") j.firebird15 = value == "sim";
  else if (key.rfind(kServicePrefix, 0) == 0)
    j.services_before[key.substr(kServicePrefix.size())] = ServiceStateOfWord(value);
  else if (key == "pendente") j.pending.push_back(value);
  else if (key == "concluida") j.finished = value == "sim";
  else return false;
  return true;
}

std::string ServiceStateWord(ServiceState state) {
  for (const auto& [s, word] : kStateWords)
    if (s == state) return std::string(word);
  return "desconhecido";
}

ServiceState ServiceStateOfWord(const std::string& word) {
  for (const auto& [s, w] : kStateWords)
    if (w == word) return s;
  return ServiceState::Unknown;
}

std::string FormatJournal(const RunJournal& j) {
  std::string text;
  AddField(text, "versao", std::to_string(kVersion));
  AddField(text, "inicio", j.started);
  AddField(text, "opcao", std::to_string(j.option));
  AddField(text, "banco", j.database);
  AddField(text, "banco_guardado", j.saved_database);
  AddField(text, "backup", j.backup);
  AddField(text, "raiz", j.install_root);
  AddField(text, "firebird15", j.firebird15 ? "sim" : "nao");
  for (const auto& [name, state] : j.services_before)
    AddField(text, std::string(kServicePrefix) + name, ServiceStateWord(state));
  AddField(text, "passo", std::to_string(j.step));
  for (const JournalFact& fact : j.facts)
    for (const auto& [kind, key] : kFactKeys)
      if (kind == fact.kind) AddField(text, std::string(key), FactValue(fact));
  for (const std::string& pending : j.pending) AddField(text, "pendente", pending);
  if (j.finished) AddField(text, "concluida", "sim");
  return WithChecksum(std::move(text));
}

JournalReading ReadJournalText(const std::string& bytes) {
  if (std::string why = WhyNotText(bytes); !why.empty()) return {std::nullopt, why};
  if (HasVersionLine(bytes)) return ReadVersion2(bytes);
  LegacyReading legacy = ReadLegacyJournal(bytes);
  if (!legacy.unreadable.empty()) return {std::nullopt, legacy.unreadable};
  return {std::move(legacy.journal), ""};
}

}  // namespace updater
