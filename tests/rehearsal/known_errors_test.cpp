/*
 * Checks how the output of a failed isql or gbak run becomes one Portuguese sentence for the user.
 * Recorded outputs go through ReadToolError and KnownErrorSentence, some of them also rewritten by
 * AsFirebird21 into the older tools' wording. A second path starts from an error already read and
 * adds the index's columns and the number of repeated keys, which come from answers of their own.
 * The last test covers text that holds no error, or one with no tool's heading. Expected sentences
 * are written out in full, so a changed word in the program has to be changed here too.
 */
#include "rehearsal/known_errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gbak_fixtures.h"
#include "rehearsal_fixtures.h"

namespace updater {
namespace {

using testing::RehearsalFixture;
using testing::WithCrLf;

// Changes the first occurrence only. When the wording is absent the test fails but the text comes
// back unchanged, so a fixture made again with other words is noticed here and not passed off as
// 2.1 output.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Firebird 2.1's tools differ from Firebird 3's in these words only: isql heads a failed
// statement with its SQLCODE, names no repeated key, and gbak names a column without its table.
std::string AsFirebird21(std::string output) {
  // Each rewrite is guarded by its own mark, so one function serves isql's and gbak's fixtures
  // alike. The first guard also demands the exact key line of the one-column fixture: the
  // two-column output, whose key goes on with SERIE, would fail in Replaced.
  if (output.find("SQLSTATE = 23000") != std::string::npos) {
    output = Replaced(output, "SQLSTATE = 23000", "SQLCODE = -803");
    // The line goes together with its LF, leaving no blank line behind. That needs LF endings,
    // which is why the table below rewrites the text first and converts it to CR LF afterwards.
    output = Replaced(output, "-Problematic key value is (\"DOC\" = '123')\n", "");
  }
  if (output.find("SQLSTATE = 42000") != std::string::npos)
    output = Replaced(output, "SQLSTATE = 42000", "SQLCODE = -104");
  if (output.find("\"CLIENTE\".\"UF\"") != std::string::npos)
    output = Replaced(output, "\"CLIENTE\".\"UF\"", "UF");
  return output;
}

// This and kFixCode are tails that start with their colon, to be joined to a clause that names the
// object. kNullUf is a whole sentence.
constexpr const char kFixDuplicates[] =
    ": apague ou corrija as linhas repetidas no banco de dados original";
// Follows kFixDuplicates where isql ran the script that creates the index. In the case where gbak
// restored the index, the sentence ends in a plain full stop instead.
constexpr const char kOrLeaveTheIndex[] =
    ", ou deixe o índice fora do ScriptRemovendoIndices.sql.";
constexpr const char kNullUf[] =
    "A coluna CLIENTE.UF é NOT NULL, mas há registros com NULL nela: preencha-a nesses registros "
    "no banco de dados original ou retire dela o NOT NULL.";
constexpr const char kFixCode[] = ": recompile ou remova esse objeto no banco de dados original.";

TEST(KnownErrors, EachFailureGetsItsSentenceInTheToolsWords) {
  const struct {
    const char* fixture;
    // nullptr leaves the fixture as recorded. The loop tests for that first, since calling an
    // empty std::function throws.
    std::function<std::string(std::string)> as_written;
    // None does not mean an empty sentence: those cases still expect the tool's own words, joined
    // on one line in brackets. That is why the kind and the sentence are checked separately.
    KnownError known;
    std::string sentence;
  } cases[] = {
      {"isql_unique_index_duplicates.txt", nullptr, KnownError::DuplicateKey,
       std::string("O índice único UQ_CONTA_DOC tem chaves repetidas, como (\"DOC\" = '123')") +
           kFixDuplicates + kOrLeaveTheIndex},
      {"isql_unique_index_duplicates.txt", AsFirebird21, KnownError::DuplicateKey,
       std::string("O índice único UQ_CONTA_DOC tem chaves repetidas") + kFixDuplicates +
           kOrLeaveTheIndex},
      {"isql_unique_index_duplicates_two_columns.txt", nullptr, KnownError::DuplicateKey,
       std::string("O índice único UQ_CONTA_DOC_SERIE tem chaves repetidas, como (\"DOC\" = "
                   "'123', \"SERIE\" = 1)") +
           kFixDuplicates + kOrLeaveTheIndex},
      // The key that gbak printed is cut where the restore's conversion made a NUL of it.
      {"gbak_restore_unique_index_duplicates.txt", nullptr, KnownError::DuplicateKey,
       std::string("O índice único UQ_CONTA_DOC tem chaves repetidas, como (\"DOC\" = 'JOSÃ") +
           kFixDuplicates + "."},
      {"gbak_restore_null_in_not_null.txt", nullptr, KnownError::NullInNotNullColumn, kNullUf},
      // The table from gbak's listing: "restoring data for table CLIENTE".
      {"gbak_restore_null_in_not_null.txt", AsFirebird21, KnownError::NullInNotNullColumn,
       kNullUf},
      {"gbak_restore_malformed_string.txt", nullptr, KnownError::MalformedString,
       "Há um texto que o conjunto de caracteres não admite nos dados da tabela PRODUTO "
       "(Malformed string): corrija-o no banco de dados original."},
      {"gbak_restore_cannot_transliterate.txt", nullptr, KnownError::MalformedString,
       "Há um texto que o conjunto de caracteres não admite nos dados da tabela PRODUTO (Cannot "
       "transliterate character between character sets): corrija-o no banco de dados original."},
      // The names in the details are the bytes gbak printed, in ISO 8859-1.
      {"gbak_restore_procedure_blr.txt", nullptr, KnownError::RejectedCode,
       std::string("O código compilado (BLR) do procedimento USA_CALCULO foi recusado (invalid "
                   "request BLR at offset 41; procedure C\xC1") +
           "LCULO is not defined)" + kFixCode},
      {"gbak_restore_trigger_blr.txt", nullptr, KnownError::RejectedCode,
       std::string("O código compilado (BLR) do gatilho PRODUTO_BI foi recusado (invalid request "
                   "BLR at offset 34; exception EXCE\xC7\xC3") +
           "O not defined)" + kFixCode},
      {"gbak_restore_missing_backup.txt", nullptr, KnownError::None,
       "O gbak falhou (cannot open backup file ENSAIO.FBK)."},
      {"isql_token_unknown.txt", nullptr, KnownError::None,
       "O isql falhou (Statement failed, SQLSTATE = 42000 Dynamic SQL Error -SQL error code = "
       "-104 -Token unknown - line 1, column 8 -FROM)."},
      {"isql_token_unknown.txt", AsFirebird21, KnownError::None,
       "O isql falhou (Statement failed, SQLCODE = -104 Dynamic SQL Error -SQL error code = -104 "
       "-Token unknown - line 1, column 8 -FROM)."},
  };
  for (const auto& c : cases) {
    const std::string output =
        c.as_written ? c.as_written(RehearsalFixture(c.fixture)) : RehearsalFixture(c.fixture);
    // As a Windows tool writes it too.
    for (const std::string& written : {output, WithCrLf(output)}) {
      // Names the variant that failed, for example "isql_token_unknown.txt (2.1) (CR LF)", as one
      // fixture can be read in up to four ways.
      SCOPED_TRACE(std::string(c.fixture) + (c.as_written ? " (2.1)" : "") +
                   (written == output ? "" : " (CR LF)"));
      EXPECT_EQ(ReadToolError(written).known, c.known);
      EXPECT_EQ(KnownErrorSentence(written), c.sentence);
    }
  }
}

TEST(KnownErrors, RepeatedKeysAreNamedWithTheIndexsColumnsAndCounted) {
  // These three are named variables because the table below keeps references to them.
  const ToolError fb3 = ReadToolError(RehearsalFixture("isql_unique_index_duplicates.txt"));
  const ToolError fb21 =
      ReadToolError(AsFirebird21(RehearsalFixture("isql_unique_index_duplicates.txt")));
  const ToolError two = ReadToolError(RehearsalFixture("isql_unique_index_duplicates_two_columns.txt"));
  const auto key = [](const char* answer) { return ReadIndexKey(RehearsalFixture(answer)); };
  const auto count = [](const char* answer) {
    return ReadDuplicateKeyCount(RehearsalFixture(answer));
  };
  const struct {
    const char* what;
    const ToolError& error;
    // With a key the index is followed by its columns, as in "UQ_CONTA_DOC (CONTA.DOC)". With
    // nullopt its name stands alone.
    std::optional<IndexKey> key;
    // A count of 2 gives "tem 2 chave(s) repetida(s)". A failed count and a count of 0 both fall
    // back to "tem chaves repetidas", so the sentence never says that 0 keys repeat although the
    // index was refused.
    std::optional<std::uint64_t> repeated;
    std::string sentence;
  } cases[] = {
      {"Firebird 3", fb3, key("index_key_answer.txt"), count("duplicate_count_answer.txt"),
       "O índice único UQ_CONTA_DOC (CONTA.DOC) tem 2 chave(s) repetida(s), como (\"DOC\" = "
       "'123')"},
      {"Firebird 2.1", fb21, key("index_key_answer.txt"), count("duplicate_count_answer.txt"),
       "O índice único UQ_CONTA_DOC (CONTA.DOC) tem 2 chave(s) repetida(s)"},
      {"two columns", two, key("index_key_two_columns_answer.txt"),
       count("duplicate_count_two_columns_answer.txt"),
       "O índice único UQ_CONTA_DOC_SERIE (CONTA.DOC, CONTA.SERIE) tem 2 chave(s) repetida(s), "
       "como (\"DOC\" = '123', \"SERIE\" = 1)"},
      {"the count failed", fb21, key("index_key_answer.txt"), count("isql_token_unknown.txt"),
       "O índice único UQ_CONTA_DOC (CONTA.DOC) tem chaves repetidas"},
      {"none repeat now", fb21, std::nullopt, 0, "O índice único UQ_CONTA_DOC tem chaves repetidas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KnownErrorSentence(c.error, c.key, c.repeated),
              c.sentence + kFixDuplicates + kOrLeaveTheIndex);
  }
}

TEST(KnownErrors, AnOutputWithoutAnErrorGivesNoSentenceAndAnyOtherToolItsLastLine) {
  // gbak's listing cut before its error: the caller says how gbak ended instead.
  const std::string listing = RehearsalFixture("gbak_restore_null_in_not_null.txt");
  // The cut leaves a listing of normal progress lines. If the mark were missing from the fixture,
  // find would give npos and the whole listing would be read.
  EXPECT_EQ(KnownErrorSentence(listing.substr(0, listing.find("gbak: ERROR:"))), "");
  EXPECT_EQ(KnownErrorSentence(""), "");
  // The text names neither isql nor gbak, so the sentence says "A ferramenta". The empty lines and
  // CR LF around the message must not reach the brackets.
  EXPECT_EQ(KnownErrorSentence("\r\nUse CONNECT or CREATE DATABASE to specify a database\r\n"),
            "A ferramenta falhou (Use CONNECT or CREATE DATABASE to specify a database).");
}

}  // namespace
}  // namespace updater
