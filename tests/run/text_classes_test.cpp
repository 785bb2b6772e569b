/*
 * Builds answers as isql would give them, reads them back into a `TextLook`, and checks what
 * `DecideTexts` concludes about the encoding of two classes: the metadata and the UNICODE_FSS
 * values. The parameterised suite covers the verdict and charset of one class at a time. The
 * report tests then check the Portuguese sentences made from a decision: the message that stops a
 * mixed database, the log lines and the site check's summary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/text_classes.h"
#include "firebird/text_look.h"
#include "text_look_answer.h"

namespace updater {
namespace {

using testing::TextLookAnswer;
using Verdict = ClassDecision::Verdict;

// The texts below are the raw bytes a Firebird 2.1 database holds. The servers of the
// end-to-end tests are Firebird 3 servers, which refuse to store text that is not UTF-8, so the
// kinds other than "no accents" and "already UTF-8" are proven here only.
const std::string kAscii = "Clientes e suas cobrancas";
// A hex escape takes in every hex digit after it, so a literal is split wherever the next letter
// is one: `\xB5es` would be read as the single escape `\xB5e`, too large for a char.
const std::string kUtf8 = "Clientes e suas informa\xC3\xA7\xC3\xB5" "es";     // written as UTF-8
const std::string kLatin1 = "Observa\xE7\xE3o: a\xE7\xE3o de cobran\xE7" "a";  // a 2.0 client's
const std::string kWin1252 = "Digitado no Office: \x93" "cobran\xE7" "a\x94";   // “ ” are 0x93 0x94
// 0xC3 announces one more byte, and the text ends before it.
const std::string kCutUtf8 = "informa\xC3";                                     // cut in a sequence
const std::string kUndefined = "A\x81" "AB";                                    // 0x81: none in 1252

// Feeds the whole answer at once; `Finish` comes last because it hands over the result.
TextLook Read(const std::string& answer) {
  TextLookReader reader;
  reader.Feed(answer);
  return reader.Finish();
}

// `name` becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct Case {
  const char* name;
  std::vector<std::string> texts;
  Verdict verdict;
  RestoreCharset charset;
};

class TextClasses : public ::testing::TestWithParam<Case> {};

// Each case holds its texts once as descriptions of tables and once as values of a
// UNICODE_FSS column: both classes decide alike.
TEST_P(TextClasses, EachClassIsDecidedFromWhatItsTextsHold) {
  const Case& c = GetParam();
  TextLookAnswer answer;
  // Both loops number the tables alike, so a case's text i sits in T<i> once as a description and
  // once as the value of OBS.
  for (std::size_t i = 0; i < c.texts.size(); ++i)
    answer.Metadata("DT", "", "T" + std::to_string(i), c.texts[i]);
  for (std::size_t i = 0; i < c.texts.size(); ++i)
    answer.Column("T" + std::to_string(i), "OBS", {c.texts[i]});
  const TextDecision decision = DecideTexts(Read(answer.Text()));
  for (const ClassDecision* d : {&decision.metadata, &decision.data}) {
    EXPECT_EQ(d->verdict, c.verdict);
    // A mixed class has no single charset to restore with, so the `None` in the mixed rows is not
    // compared.
    if (c.verdict != Verdict::Mixed) {
      EXPECT_EQ(d->charset, c.charset);
    }
  }
  EXPECT_EQ(decision.Mixed(), c.verdict == Verdict::Mixed);
}

// One text can settle a class: the 0x93 and 0x94 in `kWin1252` make it WIN1252 although `kLatin1`
// alone gives ISO8859_1, and the lone 0x81 of `kUndefined` is enough for `Mixed`.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextClasses,
    ::testing::Values(
        Case{"AsciiOnlyKeepsTheSwitch", {kAscii, ""}, Verdict::NoAccents, RestoreCharset::Iso8859_1},
        Case{"Utf8LeavesTheSwitchOut", {kUtf8, kAscii}, Verdict::AlreadyUtf8, RestoreCharset::None},
        Case{"Latin1BytesConvertFromIso", {kLatin1, kAscii}, Verdict::FromCodePage,
             RestoreCharset::Iso8859_1},
        Case{"OfficeQuotesConvertFromWin1252", {kWin1252, kLatin1}, Verdict::FromCodePage,
             RestoreCharset::Win1252},
        Case{"ACutSequenceIsNotUtf8", {kCutUtf8}, Verdict::FromCodePage,
             RestoreCharset::Iso8859_1},
        Case{"BothKindsStop", {kUtf8, kLatin1}, Verdict::Mixed, RestoreCharset::None},
        Case{"AByteWin1252LacksStops", {kUndefined}, Verdict::Mixed, RestoreCharset::None}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The metadata holds twelve code page texts against one in UTF-8, so the message names only the
// one, CLIENTE. The column is all UTF-8: one mixed class makes the whole decision mixed.
TEST(TextClassesReport, NamesTenItemsOfTheSmallerKindAndLogsThemAll) {
  TextLookAnswer answer;
  for (int i = 0; i < 12; ++i) answer.Metadata("FP", "", "SP_" + std::to_string(i), kLatin1);
  answer.Metadata("DT", "", "CLIENTE", kUtf8);
  answer.Column("CLIENTE", "OBS", {kUtf8, kUtf8});
  const TextDecision decision = DecideTexts(Read(answer.Text()));
  ASSERT_TRUE(decision.Mixed());
  EXPECT_EQ(decision.data.verdict, Verdict::AlreadyUtf8);
  EXPECT_EQ(MixedTextsReport(decision),
            "Textos acentuados gravados de dois modos no banco de dados (parte já em UTF-8, "
            "parte no código de página do cliente): descrição da tabela CLIENTE. O restore no "
            "Firebird 3 estragaria uma das partes; chame o suporte para corrigi-los no Firebird "
            "2.1 antes da migração. A lista completa está no log desta execução.");
  const std::vector<std::string> log = DecisionLogLines(decision);
  // One line for each kind found in the metadata, then one for the column values.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "Conferência: textos dos metadados já em UTF-8: descrição da tabela CLIENTE.");
  // `rfind(prefix, 0) == 0` means "starts with".
  EXPECT_EQ(log[1].rfind("Conferência: textos dos metadados no código de página do cliente: "
                         "fonte do procedimento SP_0, ",
                         0),
            0u);
  // The full stop after SP_11 shows that the log list runs to its end and is not cut at ten.
  EXPECT_NE(log[1].find("fonte do procedimento SP_11."), std::string::npos);
  EXPECT_EQ(log[2], "Conferência: valores das colunas UNICODE_FSS: 2 já em UTF-8, 0 no código de "
                    "página do cliente; o restore na versão 3 não os converte.");

  // Eleven of the UTF-8 kind against twelve of the other: ten named, and how many more.
  TextLookAnswer more;
  for (int i = 0; i < 12; ++i) more.Metadata("FP", "", "SP_" + std::to_string(i), kLatin1);
  // The mix is now in the values, eleven UTF-8 columns against T0.D alone, while the metadata is
  // of one kind.
  for (int i = 0; i < 11; ++i) more.Column("T" + std::to_string(i), "C", {kUtf8});
  more.Column("T0", "D", {kLatin1});
  const std::string report = MixedTextsReport(DecideTexts(Read(more.Text())));
  EXPECT_NE(report.find(": T0.D. O restore"), std::string::npos) << report;  // data: the fewer
  TextLookAnswer tied;
  // At eleven against eleven the UTF-8 kind is the one listed: U0 to U9 are ten names, and U10
  // becomes "e mais 1".
  for (int i = 0; i < 11; ++i) tied.Metadata("DT", "", "U" + std::to_string(i), kUtf8);
  for (int i = 0; i < 11; ++i) tied.Metadata("DT", "", "L" + std::to_string(i), kLatin1);
  const std::string tied_report = MixedTextsReport(DecideTexts(Read(tied.Text())));
  EXPECT_NE(tied_report.find("U0, descrição da tabela U1"), std::string::npos) << tied_report;
  EXPECT_NE(tied_report.find("U9 e mais 1. O restore"), std::string::npos) << tied_report;
}

TEST(TextClassesReport, TheSiteCheckSaysWhatTheRestoreDoes) {
  EXPECT_EQ(TextsSentence(DecideTexts(Read(TextLookAnswer().Metadata("DT", "", "A", kAscii).Text()))),
            "Textos acentuados: nenhum.");
  EXPECT_EQ(TextsSentence(DecideTexts(Read(
                TextLookAnswer().Metadata("DT", "", "A", kUtf8).Column("A", "B", {kUtf8}).Text()))),
            "Textos acentuados: 1 nos metadados e 1 nas colunas UNICODE_FSS; o restore na versão "
            "3 não os converte.");
  // Each class keeps its own treatment, so the sentence has to tell them apart when they differ.
  EXPECT_EQ(TextsSentence(DecideTexts(Read(
                TextLookAnswer().Metadata("DT", "", "A", kUtf8).Column("A", "B", {kWin1252}).Text()))),
            "Textos acentuados: 1 nos metadados e 1 nas colunas UNICODE_FSS; o restore na versão "
            "3 não os converte nos metadados e os converte de WIN1252 nas colunas UNICODE_FSS.");
}

}  // namespace
}  // namespace updater
