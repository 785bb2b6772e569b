/*
 * Checks a restored database by predicting what each text should have become and comparing that
 * with what is there. The comparisons walk the before side, count every item, matched or not, and
 * append a line to the shared result for each disagreement. Texts and columns are looked up in a
 * map of the after side; generators are matched by name, then by position.
 */
#include "run/text_comparison.h"

#include <map>
#include <utility>

namespace updater {
namespace {

// The NUL between the parts keeps their borders, so ("AB", "C") and ("A", "BC") give different
// keys where plain joining would give "ABC" for both.
std::string Key(const std::string& a, const std::string& b, const std::string& c = "") {
  return a + '\0' + b + '\0' + c;
}

void CompareMetadata(const TextLook& before, RestoreCharset charset, const TextLook& after,
                     ContentComparison& out) {
  std::map<std::string, std::uint64_t> restored;
  for (const MetadataText& text : after.metadata)
    restored[Key(text.code, text.owner, text.name)] = text.print.as_is;
  for (const MetadataText& text : before.metadata) {
    ++out.metadata_texts;
    // The names are texts of the metadata too: the restore converted them with the rest.
    const auto found = restored.find(Key(text.code, ConvertedBy(charset, text.owner),
                                         ConvertedBy(charset, text.name)));
    // A text absent under its converted name is reported just like one whose hash differs; the
    // label is built from the text before the restore.
    if (found == restored.end() || found->second != text.print.HashAfter(charset))
      out.differences.push_back("Texto alterado: " + MetadataTextLabel(text));
  }
}

void CompareColumns(const TextLook& before, const RestoreSwitches& switches, const TextLook& after,
                    ContentComparison& out) {
  std::map<std::string, const ColumnValues*> restored;
  for (const ColumnValues& column : after.columns)
    restored[Key(column.table, column.column)] = &column;
  for (const ColumnValues& column : before.columns) {
    ++out.columns;
    out.values += column.values;
    // Two switches meet here: the names are converted with the metadata switch, while the digest
    // below is predicted with the data switch.
    const auto found = restored.find(Key(ConvertedBy(switches.metadata, column.table),
                                         ConvertedBy(switches.metadata, column.column)));
    if (found == restored.end() || found->second->values != column.values ||
        found->second->sum_as_is != column.SumAfter(switches.data))
      out.differences.push_back("Valores alterados: " + ColumnLabel(column));
  }
}

void CompareGenerators(const GbakOutput& backup, const GbakOutput& restore,
                       ContentComparison& out) {
  const std::vector<GeneratorValue>& restored = restore.generators();
  for (std::size_t i = 0; i < backup.generators().size(); ++i) {
    const GeneratorValue& generator = backup.generators()[i];
    ++out.generators;
    // Position counts only when no name matches and both lists have the same length: with 5
    // generators on each side the third can pair with the third, but with 5 against 4 it is
    // reported as absent.
    const GeneratorValue* match = nullptr;
    for (const GeneratorValue& candidate : restored)
      if (candidate.name == generator.name) match = &candidate;
    // A name with accents may come out of the two gbaks in two encodings; the restore reads
    // the generators in the backup's order.
    if (!match && i < restored.size() && restored.size() == backup.generators().size())
      match = &restored[i];
    if (match && match->value == generator.value) continue;
    out.differences.push_back("Gerador " + generator.name + ": " +
                              std::to_string(generator.value) + " no Firebird 2.1, " +
                              (match ? std::to_string(match->value) : std::string("ausente")) +
                              " no Firebird 3");
  }
}

}  // namespace

ContentComparison CompareContent(const TextLook& before, const RestoreSwitches& switches,
                                 const TextLook& after, const GbakOutput& backup,
                                 const GbakOutput& restore) {
  ContentComparison out;
  CompareMetadata(before, switches.metadata, after, out);
  CompareColumns(before, switches, after, out);
  CompareGenerators(backup, restore, out);
  return out;
}

// The sentence says that all is equal without looking at `differences`, so it holds only for a
// comparison that left that list empty.
std::string ContentAgreement(const ContentComparison& c) {
  return "Conferência: " + std::to_string(c.metadata_texts) + " textos dos metadados, " +
         std::to_string(c.values) + " valores de " + std::to_string(c.columns) +
         " colunas UNICODE_FSS e " + std::to_string(c.generators) +
         " geradores iguais no Firebird 2.1 e no Firebird 3.";
}

}  // namespace updater
