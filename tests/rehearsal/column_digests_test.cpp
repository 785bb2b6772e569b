/*
 * Feeds isql answers, one kept from a real Firebird 3 and others built by ColumnDigestAnswer,
 * through ColumnDigestReader, and checks the digests of the columns that come out. A digest holds
 * row and null counts and a sum of value hashes, which the tests work out again from known values.
 * DigestDifferences then compares a legacy copy with a Firebird 3 copy, in that order of
 * arguments. The last test runs the real queries and holds their answer against the kept one,
 * which it can also rewrite.
 */
#include "rehearsal/column_digests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "column_digest_answer.h"

namespace updater {
namespace {

using testing::Canonical;
using testing::ColumnDigestAnswer;
using testing::kNullValue;
using testing::Raw;
using Values = std::vector<std::optional<std::string>>;

// The real answer of Firebird 3's isql (3.0.11, embedded) to the queries on the database of
// fixtures/column_digests_schema.sql. UPDATER_WRITE_FIXTURES=1 and the test on Firebird 3 below
// write it anew.
const std::string kKeptAnswer = std::string(REHEARSAL_FIXTURES) + "/column_digests_answer.txt";

// Opens in binary so that the bytes arrive untranslated. A file that cannot be opened gives an
// empty string, not an error of its own.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Feeds the answer in slices and calls Finish once, after the last. The final slice may be
// shorter, since substr stops at the end of the text. A chunk of 0 would never advance.
ColumnDigests Read(const std::string& answer, std::size_t chunk = 4096) {
  ColumnDigestReader reader;
  for (std::size_t at = 0; at < answer.size(); at += chunk) reader.Feed(answer.substr(at, chunk));
  return reader.Finish();
}

// The pointer leads into `digests` and lasts only as long as it does, so do not pass a temporary.
// A null result means that the column was not read, which some tests expect.
const ColumnDigest* Find(const ColumnDigests& digests, const std::string& table,
                         const std::string& column) {
  for (const ColumnDigest& digest : digests.columns)
    if (digest.table == table && digest.column == column) return &digest;
  return nullptr;
}

/// How the script writes a double, worked out here apart from it: the mantissa from 2^52 to
/// 2^53 in two halves of 26 bits, and its exponent.
std::string FloatText(double value) {
  // Zero has no mantissa in that range, so it gets a text of its own. Negative zero compares equal
  // to 0 and gives the same "0", without a sign.
  if (value == 0) return "0";
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);  // from 0.5 to 1
  // Multiplying by 2^53 is exact, so the cast loses nothing. For 1.5, frexp gives 0.75 and
  // exponent 1, the mantissa is 0.75 * 2^53, and the text is "100663296,0p-52".
  const auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 53));
  return std::string(value < 0 ? "-" : "") + std::to_string(mantissa >> 26) + "," +
         std::to_string(mantissa & ((1ULL << 26) - 1)) + "p" + std::to_string(exponent - 53);
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(ColumnDigestReader, ReadsTheKeptAnswerOfFirebird3AsTheDatabaseHoldsIt) {
  const ColumnDigests digests = Read(FileBytes(kKeptAnswer));
  EXPECT_TRUE(digests.complete);
  EXPECT_EQ(digests.error, "");
  std::string blob_piece;  // the bytes 0 to 31 and 255
  for (int byte = 0; byte < 32; ++byte) blob_piece.push_back(static_cast<char>(byte));
  blob_piece.push_back('\xFF');
  // The explicit length 3 keeps the leading NUL, which would otherwise end the literal. The whole
  // is 3 + 33 * 2500 = 82503 bytes, more than the 65535 that one blob segment can hold.
  const std::string blob = std::string("\x00\xFF\x10", 3) + Repeated(blob_piece, 2500);
  const struct {
    const char* table;
    const char* column;
    // True for the columns whose bytes the restore converts, such as OBS and the text blob NOTAS.
    // The others must keep their sum whatever character set is asked for.
    bool converted;
    // Empty braces inside a list stand for a null and "" for an empty value. Empty braces as the
    // whole list, as for VAZIA.A, mean a table without rows, whose column must still be found.
    Values values;  // as the database holds them, in their canonical texts
  } cases[] = {
      {"CLIENTE", "ID", false, {"1", "2", "3", "4"}},
      {"CLIENTE", "PESO", false, {"-32768", "32767", {}, {}}},
      {"CLIENTE", "CONTA", false, {"-9223372036854775808", "9223372036854775807", {}, {}}},
      {"CLIENTE", "SALDO", false, {"-1234567890123.45", "0.05", {}, {}}},
      {"CLIENTE", "TAXA", false, {"-0.0001", "12.5000", {}, {}}},
      {"CLIENTE", "FATOR", false,
       {FloatText(0.1), FloatText(-1.7976931348623157e308), {}, FloatText(1e-300 / 1e10)}},
      {"CLIENTE", "MEDIDA", false,
       {FloatText(1.5), FloatText(static_cast<double>(-3.4e38f)), {}, FloatText(123)}},
      {"CLIENTE", "NASC", false, {"2024-01-05", "0001-01-01", {}, {}}},
      {"CLIENTE", "HORA", false, {"10:20:05.1234", "00:00:00.0000", {}, {}}},
      {"CLIENTE", "CRIADO", false,
       {"2024-01-05 23:59:59.9999", "1899-12-30 00:00:00.0000", {}, {}}},
      {"CLIENTE", "NOME", false, {"A\xE7\xE3o \xE9 \x80", "", {}, "abc   "}},  // WIN1252
      {"CLIENTE", "APELIDO", false, {"Z\xC3\xA9", "", {}, {}}},                // UTF8, unpadded
      {"CLIENTE", "OBS", true, {"Observa\xC3\xA7\xC3\xA3o", "", {}, {}}},
      {"CLIENTE", "SIGLA", true, {"\xC3\x87\xC3\x83", "", {}, {}}},
      {"CLIENTE", "CODIGO", false, {"AB", "", {}, "x  y"}},  // NONE
      {"CLIENTE", "FOTO", false, {blob, "", {}, {}}},
      {"CLIENTE", "NOTAS", true,
       {Repeated("a\xC3\xA7\xC3\xA3o-\xC3\xA7\xC3\xA3o-", 2500), "", {}, {}}},
      {"CLIENTE", "TEXTO", false, {"Texto: cora\xE7\xE3o", "", {}, {}}},
      {"CLIENTE", "LONGO", false, {"longo", "", {}, {}}},
      {"Item \"x\"", "Qtd", false, {"7", {}}},
      {"Item \"x\"", "a\"b", false, {"q\"r", {}}},
      {"Item \"x\"", "Descri\xC3\xA7\xC3\xA3o", false, {"a\xC3\xA7\xC3\xA3o", {}}},
      {"MEDIDAS", "F1", false, {FloatText(1)}},
      {"MEDIDAS", "F8", false, {FloatText(8)}},
      {"MEDIDAS", "F9", false, {FloatText(9.25)}},
      {"MEDIDAS", "T2", false, {Values::value_type()}},
      {"MEDIDAS", "T4", false, {"d"}},
      {"VAZIA", "A", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    const ColumnDigest* digest = Find(digests, c.table, c.column);
    ASSERT_NE(digest, nullptr);
    EXPECT_EQ(digest->converted, c.converted);
    // Addition does not depend on order, so the rows may be listed in any order, and an unsigned
    // sum that overflows simply wraps around.
    std::uint64_t rows = 0, nulls = 0, sum = 0, from_iso = 0;
    for (const auto& value : c.values) {
      ++rows;
      if (!value) {
        // A null counts as a row and as a null but adds no hash, while an empty value adds the
        // hash of an empty text.
        ++nulls;
        continue;
      }
      sum += TextHash(*value);
      from_iso += TextHash(
          ConvertedBy(c.converted ? RestoreCharset::Iso8859_1 : RestoreCharset::None, *value));
    }
    EXPECT_EQ(digest->rows, rows);
    EXPECT_EQ(digest->nulls, nulls);
    EXPECT_EQ(digest->sum_as_is, sum);
    // One reading has to yield both sums, the values as they stand and the values as if converted
    // from ISO8859_1, because the character set is chosen after the answer is read.
    EXPECT_EQ(digest->SumAfter(RestoreCharset::Iso8859_1), from_iso);
  }
  // A computed column, an array and a view hold nothing to compare.
  EXPECT_EQ(Find(digests, "CLIENTE", "TOTAL"), nullptr);
  EXPECT_EQ(Find(digests, "CLIENTE", "VETOR"), nullptr);
  EXPECT_EQ(Find(digests, "V_CLIENTE", "ID"), nullptr);
  // The count is of the whole answer, 36 columns, of which the cases above name 28. The fourth
  // table is VAZIA, which has no rows.
  EXPECT_EQ(DigestAgreement(digests),
            "Conferência dos valores: 36 colunas de 4 tabelas iguais no 2.1 e no Firebird 3.");
}

TEST(ColumnDigestReader, AChunkMayEndAnywhere) {
  const std::string answer = FileBytes(kKeptAnswer);
  const ColumnDigests whole = Read(answer, answer.size());
  // A chunk of 1 puts a break between any two bytes, including inside a length, a multi-byte
  // character or a line end. The reading of the whole answer in one piece is the measure.
  for (std::size_t chunk : {1, 7, 255, 65536}) {
    SCOPED_TRACE(chunk);
    const ColumnDigests read = Read(answer, chunk);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.columns.size(), whole.columns.size());
    EXPECT_EQ(DigestDifferences(whole, read, RestoreCharset::None), std::vector<std::string>{});
  }
}

/// One column T.COL with `values`: in a pass's rows, or read alone in pieces of 5 bytes.
ColumnDigests OneColumn(char marker, bool canonical, const Values& values) {
  ColumnDigestAnswer answer;
  answer.Table("T");
  // The markers D and X are for blobs, whose column is read by itself with values in pieces. The
  // others share a pass, where a row holds one value per column.
  const bool alone = marker == 'D' || marker == 'X';
  if (!alone) answer.Pass();
  answer.Column(marker, "COL");
  for (const auto& value : values) {
    if (alone) answer.Value(value, 5);
    else answer.Values(!value ? kNullValue : canonical ? Canonical(*value) : Raw(*value));
  }
  // Chunks of 3 bytes do not line up with the pieces of 5, so values are split between calls to
  // Feed.
  return Read(answer.Text(), 3);
}

// The message names the column once, however many of its values differ.
const std::vector<std::string> kDiffer = {
    "T.COL: os valores diferem entre o 2.1 e o Firebird 3."};

TEST(DigestDifferences, EachTypeSeesAChangedValueAndNotTheRowOrder) {
  const struct {
    const char* type;
    char marker;
    bool canonical;
    // `changed` takes the place of c in the second comparison. A value such as "x;y:z" holds the
    // colon that also follows a text's length in a row, so the reader has to go by the length and
    // not by the marks.
    std::string a, b, c, changed;
  } cases[] = {
      {"integer", 'C', true, "-32768", "0", "12", "13"},
      {"decimal", 'C', true, "-0.50", "12.5000", "0.05", "0.06"},
      {"float", 'F', true, FloatText(0.1), FloatText(-2.5), "0", FloatText(0.1000000000000001)},
      {"date", 'C', true, "2024-01-05", "0001-01-01", "1899-12-30", "1899-12-31"},
      {"time", 'C', true, "10:20:05.1234", "00:00:00.0000", "23:59:59.9999", "23:59:59.9998"},
      {"timestamp", 'C', true, "2024-01-05 10:20:05.1234", "0001-01-01 00:00:00.0000",
       "1899-12-30 00:00:00.0000", "1899-12-30 00:00:00.0001"},
      {"text", 'C', false, "A\xE7\xE3o", "", "x;y:z", "A\xE7\xE3o "},
      {"UNICODE_FSS text", 'U', false, "a\xC3\xA7\xC3\xA3o", "N", "=1;", "a\xC3\xA7\xC3\xA3o."},
      {"blob", 'D', false, std::string("\x00\xFF\x10\x00", 4), "", Repeated("0123456789", 3),
       Repeated("0123456789", 3) + "!"},
      {"UNICODE_FSS text blob", 'X', false, Repeated("a\xC3\xA7\xC3\xA3o", 4), "x", "",
       Repeated("a\xC3\xA7\xC3\xA3o", 4).substr(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const ColumnDigests legacy = OneColumn(c.marker, c.canonical, {c.a, c.b, c.c, {}});
    ASSERT_TRUE(legacy.complete);
    // The same four rows in another order, with the null moved from last to first, must give no
    // difference.
    EXPECT_EQ(DigestDifferences(legacy, OneColumn(c.marker, c.canonical, {{}, c.c, c.a, c.b}),
                                RestoreCharset::None),
              std::vector<std::string>{});
    // Both sides have 4 rows and 1 null here, so the sum of the hashes is what shows the change.
    EXPECT_EQ(DigestDifferences(legacy, OneColumn(c.marker, c.canonical, {c.a, c.b, c.changed, {}}),
                                RestoreCharset::None),
              kDiffer);
  }
}

TEST(DigestDifferences, ANullIsNotAnEmptyValue) {
  for (char marker : {'C', 'D'}) {
    SCOPED_TRACE(marker);
    // Both columns have two rows, but one has 1 null and the other 0. That count tells them apart
    // without relying on the hash of an empty text.
    EXPECT_EQ(DigestDifferences(OneColumn(marker, false, {"x", {}}),
                                OneColumn(marker, false, {"x", ""}), RestoreCharset::None),
              kDiffer);
  }
}

TEST(DigestDifferences, TheLegacyUnicodeFssValuesCountAsTheRestoreConvertsThem) {
  const std::string latin1 = "Observa\xE7\xE3o", utf8 = "Observa\xC3\xA7\xC3\xA3o";
  // Each byte of the UTF-8 text is taken for a character and encoded again: C3 A7 becomes C3 83 C2
  // A7.
  const std::string doubled = "Observa\xC3\x83\xC2\xA7\xC3\x83\xC2\xA3o";  // utf8 read as ISO8859_1
  const struct {
    const char* what;
    char marker;
    // The character set from which the restore converted the UNICODE_FSS data, or None when it
    // left the bytes alone. Win1252 needs its own case: byte 93 is an opening quote there, E2 80
    // 9C in UTF-8, but a control character in ISO8859_1.
    RestoreCharset fss_data;
    std::string legacy, firebird3;
    bool differ;
  } cases[] = {
      {"the client's code page converted", 'U', RestoreCharset::Iso8859_1, latin1, utf8, false},
      {"the same in a blob, in pieces", 'X', RestoreCharset::Iso8859_1, Repeated(latin1, 3),
       Repeated(utf8, 3), false},
      {"Office's quotes from WIN1252", 'U', RestoreCharset::Win1252, "\x93sim\x94",
       "\xE2\x80\x9Csim\xE2\x80\x9D", false},
      {"the code page left as it was", 'U', RestoreCharset::None, latin1, latin1, false},
      {"the code page not converted", 'U', RestoreCharset::None, latin1, utf8, true},
      {"UTF-8 kept", 'U', RestoreCharset::None, utf8, utf8, false},
      {"UTF-8 converted once more", 'U', RestoreCharset::Iso8859_1, utf8, doubled, false},
      {"UTF-8 that should have been converted once more", 'U', RestoreCharset::Iso8859_1, utf8,
       utf8, true},
      {"another character set is not converted", 'C', RestoreCharset::Iso8859_1, latin1, latin1,
       false},
      {"nor is a binary blob", 'D', RestoreCharset::Iso8859_1, latin1, latin1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The conversion applies to the first argument, the legacy copy, and just for the markers U
    // and X. Firebird 3's values are taken as they stand, so swapping the two copies would change
    // the outcome.
    EXPECT_EQ(DigestDifferences(OneColumn(c.marker, false, {c.legacy, {}}),
                                OneColumn(c.marker, false, {c.firebird3, {}}), c.fss_data),
              c.differ ? kDiffer : std::vector<std::string>{});
  }
}

TEST(DigestDifferences, AColumnOneCopyLacksIsNamedAndNamesMatchAsShown) {
  // Builds a copy with two tables, in which the name of the second table and of one column of
  // CLIENTE can be chosen.
  const auto site = [](const std::string& table, const std::string& other) {
    return Read(ColumnDigestAnswer()
                    .Table("CLIENTE").Pass()
                    .Column('C', "ID").Column('C', other)
                    .Values(Canonical("1") + Raw("x"))
                    .Table(table).Pass()
                    .Column('C', "A")
                    .Values(Canonical("1"))
                    .Text());
  };
  // The table's name in the client's code page on 2.1, converted to UTF-8 by the restore.
  const ColumnDigests legacy = site("A\xC7\xC3O", "NOME");
  // No line names the second table, although its name has different bytes in the two copies and no
  // conversion is asked for. Columns absent from Firebird 3 are listed before those absent from
  // 2.1.
  EXPECT_EQ(DigestDifferences(legacy, site("A\xC3\x87\xC3\x83O", "APELIDO"), RestoreCharset::None),
            (std::vector<std::string>{"CLIENTE.NOME: a coluna não está no Firebird 3.",
                                      "CLIENTE.APELIDO: a coluna não está no 2.1."}));
  EXPECT_EQ(DigestAgreement(legacy),
            "Conferência dos valores: 3 colunas de 2 tabelas iguais no 2.1 e no Firebird 3.");
}

TEST(ColumnDigestReader, AnAnswerThatIsNotWholeSaysSo) {
  // For a malformed answer the error stays empty and `complete` is the sign, so a caller must
  // check `complete` and not just `error`. Of isql's three lines, the message is kept, without the
  // SQLSTATE line before it or the detail after it.
  const struct {
    const char* what;
    std::string answer;
    std::string error;
  } cases[] = {
      {"cut short", ColumnDigestAnswer().Table("T").Pass().Column('C', "A").Text(false), ""},
      {"a row with a value too few",
       ColumnDigestAnswer().Table("T").Pass().Column('C', "A").Column('U', "B")
           .Values(Canonical("1")).Text(),
       ""},
      {"a row with a value too many",
       ColumnDigestAnswer().Table("T").Pass().Column('C', "A")
           .Values(Canonical("1") + kNullValue).Text(),
       ""},
      {"a text longer than its row",
       ColumnDigestAnswer().Table("T").Pass().Column('C', "A").Values("9:abc").Text(), ""},
      {"a blob shorter than its length",
       ColumnDigestAnswer().Table("T").Column('D', "A").Row('L', "10").Row('V', "abc").Text(), ""},
      {"isql's error",
       ColumnDigestAnswer().Table("T").Text(false) +
           "Statement failed, SQLSTATE = 42000\nDynamic SQL Error\n-Token unknown\n",
       "Dynamic SQL Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ColumnDigests read = Read(c.answer, 5);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.error, c.error);
  }
}

// The queries on a real Firebird 3 (isql-fb, embedded, no server): the fixture's database built
// anew reads as the kept answer. Skipped where isql-fb is missing or cannot create a database.
TEST(ColumnDigestQueries, OnFirebird3TheyReadTheFixtureDatabaseAsTheKeptAnswer) {
  if (std::system("command -v isql-fb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no isql-fb here";
  // mkdtemp writes the real name over the XXXXXX, so this must be a writable array and not a
  // pointer to a literal.
  char folder_template[] = "/tmp/column-digests-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template, database = folder + "/fixture.fdb";
  // Removes the folder on every way out of the test, including the returns hidden in GTEST_SKIP
  // and the ASSERT macros.
  const struct Removed {
    std::string path;
    ~Removed() { std::filesystem::remove_all(path); }
  } removed{folder};
  const auto write = [&folder](const std::string& name, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before isql is started on it.
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
    return folder + "/" + name;
  };
  const std::string create =
      write("create.sql",
            "CREATE DATABASE '" + database + "' USER 'SYSDBA' DEFAULT CHARACTER SET NONE;\n");
  // Creation runs by itself so that a machine where it fails skips the test, while an error in the
  // schema, run afterwards, fails it.
  if (std::system(("isql-fb -q -i " + create + " >" + folder + "/create.log 2>&1").c_str()) != 0)
    GTEST_SKIP() << "isql-fb cannot create a database here";
  const std::string schema = std::string(REHEARSAL_FIXTURES) + "/column_digests_schema.sql";
  // With -b isql stops at the first error, and its exit status then tells that the schema was not
  // built whole.
  const std::string build = "isql-fb -q -b -ch UTF8 -user SYSDBA -i " + schema + " " + database;
  ASSERT_EQ(std::system(build.c_str()), 0);
  const std::string queries =
      write("digests.sql", "SET SQL DIALECT 3;\nCONNECT '" + database + "' USER 'SYSDBA';\n" +
                               ColumnDigestQueries());
  // Standard error joins the same pipe, so isql's messages reach the reader as part of the answer.
  FILE* isql = popen(("isql-fb -q -i " + queries + " 2>&1").c_str(), "r");
  ASSERT_NE(isql, nullptr);
  std::string answer;
  ColumnDigestReader reader;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, isql)) > 0;) {
    // The view points into `buffer`, which the next fread overwrites, so Feed must copy whatever
    // it needs later.
    reader.Feed(std::string_view(buffer, got));
    answer.append(buffer, got);
  }
  EXPECT_EQ(pclose(isql), 0);
  const ColumnDigests live = reader.Finish();
  EXPECT_TRUE(live.complete) << live.error;
  // Any value of the variable counts, even an empty one. The file is replaced before the next line
  // reads it, so in such a run the comparison below sets the new answer against itself.
  if (std::getenv("UPDATER_WRITE_FIXTURES")) std::ofstream(kKeptAnswer, std::ios::binary) << answer;
  const ColumnDigests kept = Read(FileBytes(kKeptAnswer));
  EXPECT_EQ(live.columns.size(), kept.columns.size());
  EXPECT_EQ(DigestDifferences(kept, live, RestoreCharset::None), std::vector<std::string>{});
}

}  // namespace
}  // namespace updater
