#include "recovery/journal_header.h"

#include <cstdlib>

#include "recovery/checksummed_lines.h"

namespace updater {

std::string FormatJournalHeader(const JournalHeader& h) {
  std::string text;
  AddField(text, "versao", "2");
  AddField(text, "inicio", h.started);
  AddField(text, "opcao", std::to_string(h.option));
  AddField(text, "banco", h.database);
  AddField(text, "pasta_do_programa", h.program_folder);
  return WithChecksum(std::move(text));
}

HeaderReading ReadJournalHeaderText(const std::string& bytes) {
  HeaderReading reading;
  const CheckedFields checked = ReadChecksummed(bytes);
  if (!checked.why.empty()) {
    reading.unreadable = checked.why;
    return reading;
  }
  JournalHeader h;
  for (const char* key : {"inicio", "opcao", "banco", "pasta_do_programa"}) {
    if (!FieldValue(checked.fields, key)) {
      reading.unreadable = std::string("falta o campo ") + key;
      return reading;
    }
  }
  h.started = *FieldValue(checked.fields, "inicio");
  h.option = std::atoi(FieldValue(checked.fields, "opcao")->c_str());
  h.database = *FieldValue(checked.fields, "banco");
  h.program_folder = *FieldValue(checked.fields, "pasta_do_programa");
  reading.header = std::move(h);
  return reading;
}

}  // namespace updater
