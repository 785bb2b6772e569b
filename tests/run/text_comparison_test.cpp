/*
 * Compares what a database held under Firebird 2.1 with what it holds after the restore on
 * Firebird 3. `Site` and `Listing` make the two inputs of each side, a `TextLook` and a gbak log,
 * and `CompareContent` judges them under the given `RestoreSwitches`. The switches tell which
 * conversion to expect of the 2.1 texts, so the same pair of sites may agree under one setting and
 * differ under another. The last test covers the reader itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firebird/gbak_output.h"
#include "run/text_comparison.h"
#include "firebird/text_look.h"
#include "text_look_answer.h"

namespace updater {
namespace {

using testing::TextLookAnswer;

const std::string kUtf8 = "Observa\xC3\xA7\xC3\xA3o: a\xC3\xA7\xC3\xA3o de cobran\xC3\xA7" "a";
// Each byte above 0x7F is encoded again by itself: the ç, C3 A7, becomes C3 83 C2 A7.
const std::string kDoubled =  // kUtf8 read as ISO8859_1: what the specified switch makes of it
    "Observa\xC3\x83\xC2\xA7\xC3\x83\xC2\xA3o: a\xC3\x83\xC2\xA7\xC3\x83\xC2\xA3o de cobran\xC3\x83"
    "\xC2\xA7" "a";
const std::string kLatin1 = "Observa\xE7\xE3o";
const std::string kLatin1Converted = "Observa\xC3\xA7\xC3\xA3o";

// Small pieces make rows and lines break across calls to `Feed`, so the reader has to join them.
// `chunk` must be above zero, or the loop would not advance.
TextLook Read(const std::string& answer, std::size_t chunk = 7) {
  TextLookReader reader;
  for (std::size_t at = 0; at < answer.size(); at += chunk) reader.Feed(answer.substr(at, chunk));
  return reader.Finish();
}

// The output is finished before it is returned, so the constants below are complete when a test
// compares them.
GbakOutput Listing(const std::string& text) {
  GbakOutput output;
  output.Feed(text);
  output.Finish();
  return output;
}

// The two programs word a generator differently, "value 42" here and "value: 42" in the restore,
// and the negative one checks that the sign survives both.
const GbakOutput kBackup = Listing(
    "gbak:writing id generators\r\n"
    "gbak:    writing generator GEN_X value 42\r\n"
    "gbak:    writing generator GEN_NEG value -7\r\n");
const GbakOutput kRestore = Listing(
    "gbak:restoring generator GEN_X value: 42\r\n"
    "gbak:restoring generator GEN_NEG value: -7\r\n");

// Three metadata texts, of which only the description varies; the name and the procedure's source
// are ASCII and read the same under each switch used here.
TextLook Site(const std::string& description, const std::vector<std::string>& values) {
  return Read(TextLookAnswer()
                  .Metadata("NT", "", "CLIENTE")
                  .Metadata("DT", "", "CLIENTE", description)
                  .Metadata("FP", "", "SP_X", "/* saudacao */ begin end")
                  .Column("CLIENTE", "OBS", values, 5)
                  .Text());
}

TEST(ContentComparison, TextsKeptOrConvertedAndGeneratorsAgree) {
  const RestoreSwitches kept{RestoreCharset::None, RestoreCharset::None};
  // The restore lists the values in another order: the digest does not see it.
  const ContentComparison same = CompareContent(Site(kUtf8, {kUtf8, "x", ""}), kept,
                                                Site(kUtf8, {"", kUtf8, "x"}), kBackup, kRestore);
  EXPECT_TRUE(same.differences.empty());
  // The empty value counts too: `kUtf8`, "x" and "" are the three.
  EXPECT_EQ(ContentAgreement(same),
            "Conferência: 3 textos dos metadados, 3 valores de 1 colunas UNICODE_FSS e 2 "
            "geradores iguais no Firebird 2.1 e no Firebird 3.");

  // Texts in the client's code page, converted as Firebird 3 converts them.
  const RestoreSwitches converted{RestoreCharset::Iso8859_1, RestoreCharset::Iso8859_1};
  // The 3 side holds other bytes than the 2.1 side and still agrees, because the switches foretell
  // E7 as C3 A7 and E3 as C3 A3.
  EXPECT_TRUE(CompareContent(Site(kLatin1, {kLatin1}), converted,
                             Site(kLatin1Converted, {kLatin1Converted}), kBackup, kRestore)
                  .differences.empty());
}

TEST(ContentComparison, EveryDifferenceIsNamed) {
  const RestoreSwitches kept{RestoreCharset::None, RestoreCharset::None};
  // GEN_X differs by one and GEN_NEG is left out, which gives the two generator messages.
  const GbakOutput changed = Listing("gbak:restoring generator GEN_X value: 41\r\n");
  const ContentComparison found = CompareContent(
      Site(kUtf8, {kUtf8, "x"}), kept, Site(kDoubled, {kUtf8}), kBackup, changed);
  // The order is checked as well: metadata, columns, then generators.
  EXPECT_EQ(found.differences,
            (std::vector<std::string>{"Texto alterado: descrição da tabela CLIENTE",
                                      "Valores alterados: CLIENTE.OBS",
                                      "Gerador GEN_X: 42 no Firebird 2.1, 41 no Firebird 3",
                                      "Gerador GEN_NEG: -7 no Firebird 2.1, ausente no Firebird 3"}));
  // The specified switches on texts that were UTF-8 already: the double encoding is seen.
  const RestoreSwitches specified{RestoreCharset::Iso8859_1, RestoreCharset::Iso8859_1};
  // The bytes are equal on both sides, yet these switches foretell the doubled form, so equality
  // is itself the difference.
  EXPECT_EQ(CompareContent(Site(kUtf8, {kUtf8}), specified, Site(kUtf8, {kUtf8}), kBackup,
                           kRestore)
                .differences.size(),
            2u);  // the description and the column; the ASCII source is its own conversion
}

TEST(TextLookReader, ReadsPiecesEmptyTextsAndFailures) {
  // One byte at a time, the hardest split for the reader.
  const TextLook look = Read(TextLookAnswer()
                                 .Metadata("NC", "CLIENTE", "OBS")
                                 .Metadata("DB", "", "", "")
                                 .Column("CLIENTE", "OBS", {kUtf8, ""}, 3)
                                 .Text(),
                             1);
  ASSERT_TRUE(look.complete);
  ASSERT_EQ(look.metadata.size(), 2u);
  EXPECT_EQ(MetadataTextLabel(look.metadata[0]), "nome da coluna CLIENTE.OBS");
  // Given no text of its own, the row for a name carries the name, here OBS.
  EXPECT_EQ(look.metadata[0].print.as_is, PrintOf("OBS").as_is);
  EXPECT_EQ(MetadataTextLabel(look.metadata[1]), "descrição do banco de dados");
  ASSERT_EQ(look.columns.size(), 1u);
  EXPECT_EQ(look.columns[0].values, 2u);
  // The empty value is counted among the values but not as UTF-8, which needs an accented text.
  EXPECT_EQ(look.columns[0].utf8, 1u);
  // The column's digest is a sum of prints, which is why the order of the values does not matter.
  EXPECT_EQ(look.columns[0].sum_as_is, PrintOf(kUtf8).as_is + PrintOf("").as_is);

  // An answer without its end row was cut short; isql's reason is kept.
  EXPECT_FALSE(Read(TextLookAnswer().Column("A", "B", {"x"}).Text(false)).complete);
  const TextLook refused = Read(
      "Statement failed, SQLSTATE = 28000\r\n"
      "Your user name and password are not defined. Ask your database administrator to set up "
      "a Firebird login.\r\n");
  EXPECT_FALSE(refused.complete);
  // The kept reason starts after the "Statement failed" line.
  EXPECT_EQ(refused.error.rfind("Your user name and password are not defined.", 0), 0u);
}

}  // namespace
}  // namespace updater
