#include "run/text_classes.h"

#include <algorithm>

namespace updater {
namespace {

using Verdict = ClassDecision::Verdict;

constexpr std::size_t kItemsNamed = 10;

void AddOnce(std::vector<std::string>& items, const std::string& item) {
  if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

/// The verdict once every text of the class has been counted.
void Decide(ClassDecision& decision, bool unconvertible, bool punctuation) {
  if (decision.utf8 == 0 && decision.code_page == 0) return;  // NoAccents, ISO8859_1
  if (unconvertible || (decision.utf8 > 0 && decision.code_page > 0)) {
    decision.verdict = Verdict::Mixed;
  } else if (decision.code_page == 0) {
    decision.verdict = Verdict::AlreadyUtf8;
    decision.charset = RestoreCharset::None;
  } else {
    decision.verdict = Verdict::FromCodePage;
    decision.charset = punctuation ? RestoreCharset::Win1252 : RestoreCharset::Iso8859_1;
  }
}

ClassDecision DecideMetadata(const TextLook& look) {
  ClassDecision decision;
  bool unconvertible = false, punctuation = false;
  for (const MetadataText& text : look.metadata) {
    const TextKind kind = text.print.kind;
    if (kind == TextKind::Ascii) continue;
    if (kind == TextKind::CodePage) {
      ++decision.code_page;
      AddOnce(decision.code_page_items, MetadataTextLabel(text));
      punctuation = punctuation || text.print.win1252_punctuation;
    } else {
      ++decision.utf8;
      AddOnce(decision.utf8_items, MetadataTextLabel(text));
      unconvertible = unconvertible || kind == TextKind::Unconvertible;
    }
  }
  Decide(decision, unconvertible, punctuation);
  return decision;
}

ClassDecision DecideData(const TextLook& look) {
  ClassDecision decision;
  bool unconvertible = false, punctuation = false;
  for (const ColumnValues& column : look.columns) {
    if (column.utf8 + column.unconvertible > 0) {
      decision.utf8 += column.utf8 + column.unconvertible;
      AddOnce(decision.utf8_items, ColumnLabel(column));
    }
    if (column.code_page > 0) {
      decision.code_page += column.code_page;
      AddOnce(decision.code_page_items, ColumnLabel(column));
      punctuation = punctuation || column.win1252_punctuation;
    }
    unconvertible = unconvertible || column.unconvertible > 0;
  }
  Decide(decision, unconvertible, punctuation);
  return decision;
}

std::string Joined(const std::vector<std::string>& items, std::size_t most) {
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < most; ++i) text += (i ? ", " : "") + items[i];
  if (items.size() > most) text += " e mais " + std::to_string(items.size() - most);
  return text;
}

const char* WhatTheRestoreDoes(const ClassDecision& decision) {
  switch (decision.charset) {
    case RestoreCharset::Iso8859_1: return "os converte de ISO8859_1";
    case RestoreCharset::Win1252: return "os converte de WIN1252";
    case RestoreCharset::None: break;
  }
  return "não os converte";
}

void AddClassLines(std::vector<std::string>& lines, const char* name,
                   const ClassDecision& decision) {
  const std::string head = std::string("Conferência: ") + name;
  if (decision.verdict == Verdict::NoAccents) {
    lines.push_back(head + ": nenhum acentuado.");
  } else if (decision.verdict != Verdict::Mixed) {
    lines.push_back(head + ": " + std::to_string(decision.utf8) + " já em UTF-8, " +
                    std::to_string(decision.code_page) +
                    " no código de página do cliente; o restore na versão 3 " +
                    WhatTheRestoreDoes(decision) + ".");
  } else {
    lines.push_back(head + " já em UTF-8: " + Joined(decision.utf8_items, SIZE_MAX) + ".");
    lines.push_back(head + " no código de página do cliente: " +
                    Joined(decision.code_page_items, SIZE_MAX) + ".");
  }
}

}  // namespace

const std::vector<std::string>& ClassDecision::FewerItems() const {
  if (code_page_items.empty()) return utf8_items;
  if (utf8_items.empty()) return code_page_items;
  return code_page < utf8 ? code_page_items : utf8_items;
}

TextDecision DecideTexts(const TextLook& look) { return {DecideMetadata(look), DecideData(look)}; }

RestoreSwitches SwitchesFor(const TextDecision& decision) {
  return {decision.data.charset, decision.metadata.charset};
}

std::vector<std::string> DecisionLogLines(const TextDecision& decision) {
  std::vector<std::string> lines;
  AddClassLines(lines, "textos dos metadados", decision.metadata);
  AddClassLines(lines, "valores das colunas UNICODE_FSS", decision.data);
  return lines;
}

std::string MixedTextsReport(const TextDecision& decision, const TextDecision* earlier) {
  std::vector<std::string> items;
  const auto add = [&](const ClassDecision& now, const ClassDecision* before) {
    if (now.verdict == Verdict::Mixed || (before && before->charset != now.charset))
      for (const std::string& item : now.FewerItems()) items.push_back(item);
  };
  add(decision.metadata, earlier ? &earlier->metadata : nullptr);
  add(decision.data, earlier ? &earlier->data : nullptr);
  return "Textos acentuados gravados de dois modos no banco de dados (parte já em UTF-8, parte no "
         "código de página do cliente): " +
         Joined(items, kItemsNamed) +
         ". O restore no Firebird 3 estragaria uma das partes; chame o suporte para corrigi-los no "
         "Firebird 2.1 antes da migração. A lista completa está no log desta execução.";
}

std::string TextsSentence(const TextDecision& decision) {
  const ClassDecision& m = decision.metadata;
  const ClassDecision& d = decision.data;
  const bool m_accented = m.verdict != Verdict::NoAccents;
  const bool d_accented = d.verdict != Verdict::NoAccents;
  if (!m_accented && !d_accented) return "Textos acentuados: nenhum.";
  std::string what;
  if (!d_accented || (m_accented && m.charset == d.charset)) {
    what = WhatTheRestoreDoes(m);
  } else if (!m_accented) {
    what = WhatTheRestoreDoes(d);
  } else {
    what = std::string(WhatTheRestoreDoes(m)) + " nos metadados e " + WhatTheRestoreDoes(d) +
           " nas colunas UNICODE_FSS";
  }
  return "Textos acentuados: " + std::to_string(m.utf8 + m.code_page) + " nos metadados e " +
         std::to_string(d.utf8 + d.code_page) + " nas colunas UNICODE_FSS; o restore na versão 3 " +
         what + ".";
}

}  // namespace updater
