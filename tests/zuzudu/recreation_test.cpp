/*
 * Runs pairs of metadata scripts, held as strings, through reading, comparison and script writing,
 * and checks the result byte for byte. The table test goes the whole way through Recreate. The
 * other test stops after Compare, to look at how the missing statements are divided between index
 * statements and the rest. No file is opened, so the command line, the file access and the
 * program's messages stay outside these tests.
 */
#include <gtest/gtest.h>


#include <string>

#include "missing_statements.h"
#include "recreation_script.h"
#include "script_reader.h"

namespace zuzudu {
namespace {


// The bytes are code page 1252: \xED is the accented i and \xE3 the a with tilde. The text has to
// equal the script writer's own header byte for byte, because the test compares the whole script.
constexpr const char* kHeaderWithStatements =
    "/* ZuZudu: recria os \xEDndices que o metadata modificado n\xE3o tem. */\r\n";
// Expected whenever the list of index statements is empty. Missing tables or procedures do not
// change it, since they are not handed to the script writer.
constexpr const char* kHeaderWithoutStatements =
    "/* ZuZudu: nenhum \xEDndice a recriar; o metadata modificado tem todos. */\r\n";

// Reads both scripts and compares them. A read error is recorded with EXPECT, so the calling test
// is marked as failed but the comparison still runs on the statements that were returned. An empty
// `modified` is valid input and makes every statement of the original missing.
MissingStatements Compare(const std::string& original, const std::string& modified) {
  ReadResult original_read = ReadStatements(original);
  ReadResult modified_read = ReadStatements(modified);
  EXPECT_EQ(original_read.error, "");
  EXPECT_EQ(modified_read.error, "");
  return FindMissingStatements(original_read.statements, modified_read.statements);
}

// Gives the script writer the same two parts that RunProgram does, the index statements and the
// dialect; other_statements is dropped here.
std::string Recreate(const std::string& original, const std::string& modified) {
  MissingStatements missing = Compare(original, modified);
  return RecreationScript(missing.index_statements, missing.sql_dialect);
}

// Two tables whose names differ only in case, T and the quoted "t". The rows that use this text
// put it in both scripts, so the tables cancel out and only index differences remain.
constexpr const char* kTables =
    "CREATE TABLE T (A INTEGER, B VARCHAR(10));\n"
    "CREATE TABLE \"t\" (A INTEGER);\n";

// One pair of scripts and the script it has to give. The expected text uses CR LF whatever line
// breaks the inputs have, and ends with COMMIT. A row that expects COMMIT alone also selects the
// header for nothing to re-create.
struct PairCase {
  const char* name;
  std::string original;
  std::string modified;
  std::string expected_statements;  // what the script holds after its header line
};

// Two rows traced: with IX_A twice in the original and once in the modified script, the first
// occurrence is matched (1 <= 1) and the second is missing (2 > 1), so it is written once. With
// IX_A under ";", IX_B and IX_C under "^" and IX_D under ";", the writer changes terminator only
// where the next statement's differs: one SET TERM before IX_B, none before IX_C, one back before
// IX_D.
const PairCase kPairCases[] = {
    {"dropped indices of every form come back",
     std::string(kTables) +
         "CREATE INDEX IX_A ON T (A);\n"
         "CREATE UNIQUE INDEX UX_AB ON T (A, B);\n"
         "CREATE DESCENDING INDEX IX_B ON T (B);\n"
         "CREATE INDEX IX_UP ON T COMPUTED BY (UPPER(B));\n"
         "CREATE UNIQUE DESC INDEX UX_C ON T COMPUTED BY (A + 1);\n",
     kTables,
     "CREATE INDEX IX_A ON T (A);\r\n"
     "CREATE UNIQUE INDEX UX_AB ON T (A, B);\r\n"
     "CREATE DESCENDING INDEX IX_B ON T (B);\r\n"
     "CREATE INDEX IX_UP ON T COMPUTED BY (UPPER(B));\r\n"
     "CREATE UNIQUE DESC INDEX UX_C ON T COMPUTED BY (A + 1);\r\n"
     "COMMIT;\r\n"},
    {"nothing missing",
     std::string(kTables) + "CREATE INDEX IX_A ON T (A);\n",
     std::string(kTables) + "CREATE INDEX IX_A ON T (A);\n",
     "COMMIT;\r\n"},
    {"differences of blanks, line breaks and letter case only",
     "CREATE TABLE T (A INTEGER);\nCREATE ASC INDEX IX_A ON T (A);\nCREATE DESCENDING INDEX IX_B ON T (A);\n",
     "create table t(a integer);\r\ncreate index ix_a\r\n  on T (a);\r\nCREATE DESC INDEX \"IX_B\" ON \"T\" (\"A\");\r\n",
     "COMMIT;\r\n"},
    {"comments that look like statements are not statements",
     "/* CREATE INDEX FAKE ON T (A); */\n-- CREATE INDEX FAKE2 ON T (A);\nCREATE INDEX IX_A ON T (A);\n",
     "CREATE INDEX IX_A ON T (A); -- CREATE INDEX IX_A ON T (A);\n",
     "COMMIT;\r\n"},
    {"a header comment with another database path does not count",
     "/* CREATE DATABASE 'C:\\Dados\\BANCO.FDB' PAGE_SIZE 8192; */\nCREATE INDEX IX_A ON T (A);\n",
     "/* CREATE DATABASE 'C:\\Outro\\BANCO.FDB' PAGE_SIZE 8192; */\nCREATE INDEX IX_A ON T (A);\n",
     "COMMIT;\r\n"},
    {"procedures in SET TERM blocks are not indices, even with index text inside",
     "SET TERM ^ ;\n"
     "CREATE PROCEDURE P AS BEGIN EXECUTE STATEMENT 'CREATE INDEX X ON T (A);'; END ^\n"
     "CREATE PROCEDURE Q AS BEGIN EXIT; END ^\n"
     "SET TERM ; ^\n"
     "CREATE INDEX IX_A ON T (A);\n",
     "SET TERM ^ ;\n"
     "CREATE PROCEDURE P AS BEGIN EXECUTE STATEMENT 'CREATE INDEX X ON T (A);'; END ^\n"
     "SET TERM ; ^\n",
     "CREATE INDEX IX_A ON T (A);\r\n"
     "COMMIT;\r\n"},
    {"an index read under another terminator goes back under it",
     "CREATE INDEX IX_A ON T (A);\n"
     "SET TERM ^ ;\nCREATE INDEX IX_B ON T (B)^\nCREATE INDEX IX_C ON T (A, B)^\nSET TERM ; ^\n"
     "CREATE INDEX IX_D ON T (B, A);\n",
     "",
     "CREATE INDEX IX_A ON T (A);\r\n"
     "SET TERM ^ ;\r\nCREATE INDEX IX_B ON T (B) ^\r\nCREATE INDEX IX_C ON T (A, B) ^\r\nSET TERM ; ^\r\n"
     "CREATE INDEX IX_D ON T (B, A);\r\n"
     "COMMIT;\r\n"},
    {"a last index under another terminator closes its block before COMMIT",
     "SET TERM !! ;\nCREATE INDEX IX_B ON T (B)!!\n",
     "",
     "SET TERM !! ;\r\nCREATE INDEX IX_B ON T (B) !!\r\nSET TERM ; !!\r\nCOMMIT;\r\n"},
    {"quoted names that differ in case are different objects",
     "CREATE INDEX \"ix\" ON \"t\" (A);\nCREATE INDEX IX ON T (A);\nCREATE INDEX \"Ix\" ON T (A);\n",
     "CREATE INDEX IX ON T (A);\n",
     "CREATE INDEX \"ix\" ON \"t\" (A);\r\nCREATE INDEX \"Ix\" ON T (A);\r\nCOMMIT;\r\n"},
    {"literals with terminators and comment marks are kept whole",
     "CREATE INDEX IX_S ON T COMPUTED BY (COALESCE(B, 'a;b -- c /* d */ ''e'''));\n",
     "",
     "CREATE INDEX IX_S ON T COMPUTED BY (COALESCE(B, 'a;b -- c /* d */ ''e'''));\r\nCOMMIT;\r\n"},
    {"the case inside a literal matters",
     "CREATE INDEX IX_S ON T COMPUTED BY (COALESCE(B, 'Sim'));\n",
     "CREATE INDEX IX_S ON T COMPUTED BY (COALESCE(B, 'SIM'));\n",
     "CREATE INDEX IX_S ON T COMPUTED BY (COALESCE(B, 'Sim'));\r\nCOMMIT;\r\n"},
    {"the order of the original is kept",
     "CREATE INDEX IX_C ON T (A);\nCREATE INDEX IX_A ON T (B);\nCREATE INDEX IX_B ON T (A, B);\n",
     "CREATE INDEX IX_A ON T (B);\n",
     "CREATE INDEX IX_C ON T (A);\r\nCREATE INDEX IX_B ON T (A, B);\r\nCOMMIT;\r\n"},
    {"an inactive index comes back inactive",
     "CREATE INDEX IX_A ON T (A);\nALTER INDEX IX_A INACTIVE;\nCREATE INDEX IX_B ON T (B);\nALTER INDEX IX_B INACTIVE;\n",
     "CREATE INDEX IX_B ON T (B);\nALTER INDEX IX_B INACTIVE;\n",
     "CREATE INDEX IX_A ON T (A);\r\nALTER INDEX IX_A INACTIVE;\r\nCOMMIT;\r\n"},
    {"the description of a dropped index comes back after it, other descriptions stay",
     "CREATE INDEX IX_A ON T (A);\nCREATE INDEX IX_B ON T (B);\n"
     "COMMENT ON TABLE        T IS 'tabela';\nCOMMENT ON INDEX        IX_A IS 'o \xEDndice; -- A';\n"
     "COMMENT ON INDEX        IX_B IS 'B';\n",
     "CREATE INDEX IX_B ON T (B);\nCOMMENT ON TABLE        T IS 'tabela';\n"
     "COMMENT ON INDEX        IX_B IS 'B';\n",
     "CREATE INDEX IX_A ON T (A);\r\nCOMMENT ON INDEX        IX_A IS 'o \xEDndice; -- A';\r\n"
     "COMMIT;\r\n"},
    {"the SQL dialect of the original comes first",
     "SET SQL DIALECT 3;\nCREATE INDEX \"ix a\" ON T (A);\n",
     "SET SQL DIALECT 3;\n",
     "SET SQL DIALECT 3;\r\nCREATE INDEX \"ix a\" ON T (A);\r\nCOMMIT;\r\n"},
    {"a statement over several lines is written with CR LF",
     "CREATE INDEX IX_A\nON T\r\n(A);\n",
     "",
     "CREATE INDEX IX_A\r\nON T\r\n(A);\r\nCOMMIT;\r\n"},
    {"a statement written twice and kept once is missing once",
     "CREATE INDEX IX_A ON T (A);\nCREATE INDEX IX_A ON T (A);\n",
     "CREATE INDEX IX_A ON T (A);\n",
     "CREATE INDEX IX_A ON T (A);\r\nCOMMIT;\r\n"},
    {"an index only the modified script holds is not the tool's business",
     "CREATE INDEX IX_A ON T (A);\n",
     "CREATE INDEX IX_A ON T (A);\nCREATE INDEX IX_NEW ON T (B);\n",
     "COMMIT;\r\n"},
    {"bytes of code page 1252 pass unchanged",
     "CREATE INDEX IX_S ON T COMPUTED BY (COALESCE(B, 'caf\xE9'));\n",
     "",
     "CREATE INDEX IX_S ON T COMPUTED BY (COALESCE(B, 'caf\xE9'));\r\nCOMMIT;\r\n"},
};

TEST(RecreationTest, WritesWhatTheModifiedScriptLacks) {
  for (const PairCase& c : kPairCases) {
    // A failed comparison reports the same source line for every row; the trace adds the name that
    // tells which row it was.
    SCOPED_TRACE(c.name);
    // Derived from the expected text instead of a field of its own: a row that expects any index
    // statement holds more than the closing COMMIT.
    bool nothing_to_run = c.expected_statements == "COMMIT;\r\n";
    // The parentheses around the choice of header are needed: + binds tighter than ?:, so without
    // them the expected text would be appended only to kHeaderWithStatements.
    EXPECT_EQ(Recreate(c.original, c.modified),
              (nothing_to_run ? kHeaderWithoutStatements : kHeaderWithStatements) +
                  c.expected_statements);
  }
}

// The table is in both scripts and cancels out, and the SET TERM lines are not statements. That
// leaves the procedure and the index, one for each list.
TEST(MissingStatementsTest, OtherMissingStatementsAreSetApartNotRecreated) {
  MissingStatements missing = Compare(
      "CREATE TABLE T (A INTEGER);\nSET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END ^\n"
      "SET TERM ; ^\nCREATE INDEX IX_A ON T (A);\n",
      "CREATE TABLE T (A INTEGER);\n");
  // ASSERT, not EXPECT: with an empty list the test has to stop before element 0 is read.
  ASSERT_EQ(missing.other_statements.size(), 1u);
  // The text ends at END, without the "^" or the blank before it. The ";" after EXIT stays,
  // because "^" is the terminator in force at that point.
  EXPECT_EQ(missing.other_statements[0].text, "CREATE PROCEDURE P AS BEGIN EXIT; END");
  ASSERT_EQ(missing.index_statements.size(), 1u);
  EXPECT_EQ(missing.index_statements[0].text, "CREATE INDEX IX_A ON T (A)");
}

}  // namespace
}  // namespace zuzudu
