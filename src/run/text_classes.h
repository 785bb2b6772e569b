#pragma once

// What step 51's restore must do with each class of texts, decided from a look at them: the
// metadata (names, descriptions, sources) and the values of the UNICODE_FSS columns, each
// converted by a switch of its own (-fix_fss_metadata, -fix_fss_data).
//
//   no accented text                  the switch as it always was (it changes nothing)
//   every accented text UTF-8         the switch left out: the texts are right already
//   every accented text not UTF-8     the switch converts them: from WIN1252 when one of them
//                                     holds a byte from 0x80 to 0x9F, from ISO8859_1 otherwise
//   both kinds in one class           no switch can keep both: the run stops
//
// A text with a byte that WIN1252 leaves undefined counts with the UTF-8 kind: no conversion can
// keep it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "firebird/text_bytes.h"
#include "firebird/text_look.h"

namespace updater {

struct ClassDecision {
  enum class Verdict { NoAccents, AlreadyUtf8, FromCodePage, Mixed };
  Verdict verdict = Verdict::NoAccents;
  RestoreCharset charset = RestoreCharset::Iso8859_1;  // what the restore does (not for Mixed)
  std::uint64_t utf8 = 0;       // accented texts already UTF-8 (with the unconvertible ones)
  std::uint64_t code_page = 0;  // accented texts in the client's code page
  std::vector<std::string> utf8_items;       // the objects or columns of each kind, once each
  std::vector<std::string> code_page_items;
  /// The items of the smaller kind (the UTF-8 kind when both are the same size, the kind that
  /// holds texts when the other holds none).
  const std::vector<std::string>& FewerItems() const;
};

struct TextDecision {
  ClassDecision metadata;
  ClassDecision data;
  bool Mixed() const {
    return metadata.verdict == ClassDecision::Verdict::Mixed ||
           data.verdict == ClassDecision::Verdict::Mixed;
  }
};

TextDecision DecideTexts(const TextLook& look);

/// The switches of step 51's restore for the decision (not for a mixed one).
struct RestoreSwitches {
  RestoreCharset data = RestoreCharset::Iso8859_1;
  RestoreCharset metadata = RestoreCharset::Iso8859_1;
  bool operator==(const RestoreSwitches&) const = default;
};
RestoreSwitches SwitchesFor(const TextDecision& decision);

/// The run log's entries of the decision: "Conferência: textos dos metadados: ..." and
/// "Conferência: valores das colunas UNICODE_FSS: ...", and for a mixed class the whole lists.
std::vector<std::string> DecisionLogLines(const TextDecision& decision);

/// The report of texts of both kinds: "Textos acentuados gravados de dois modos ... <itens>.
/// O restore ... A lista completa está no log desta execução." (the caller adds what follows).
/// The items are those of the smaller kind of each mixed class and, when `earlier` is given, of
/// each class whose switch differs from the earlier decision's.
std::string MixedTextsReport(const TextDecision& decision, const TextDecision* earlier = nullptr);

/// The site check's sentence: "Textos acentuados: <a> nos metadados e <b> nas colunas
/// UNICODE_FSS; o restore na versão 3 ..." or "Textos acentuados: nenhum.".
std::string TextsSentence(const TextDecision& decision);

}  // namespace updater
