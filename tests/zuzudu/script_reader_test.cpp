/*
 * Checks how ReadStatements cuts a script into statements, each with its text and the terminator
 * it was read under, and which message it gives when a script ends inside a comment, a literal or
 * a quoted name. The first table holds scripts that must read without error, the second those that
 * must not.
 */
#include "script_reader.h"

#include <gtest/gtest.h>


#include <string>
#include <vector>

namespace zuzudu {

// Lets googletest show a statement's text and terminator in failure messages. It is found by
// argument-dependent lookup, so it has to stand in Statement's namespace; inside the unnamed
// namespace below it would not be found.
void PrintTo(const Statement& s, std::ostream* os) {
  *os << "{\"" << s.text << "\", \"" << s.terminator << "\"}";
}

namespace {


// A script and the statements it has to give, in order. The expected text leaves out the
// terminator, which is listed beside it; a last statement without one is listed with the
// terminator then in force.
struct ReaderCase {
  const char* name;
  std::string script;
  std::vector<Statement> expected;
};

// Position decides what happens to a comment: between two parts of a statement it stays in the
// text, but before the first word or after the last it is left out, so "(A) -- the name index"
// ends at "(A)".
const ReaderCase kReaderCases[] = {
    {"statements on one line and over several lines",
     "CREATE TABLE T (A INTEGER,\n  B INTEGER);CREATE INDEX X ON T (A);\n",
     {{"CREATE TABLE T (A INTEGER,\n  B INTEGER)", ";"}, {"CREATE INDEX X ON T (A)", ";"}}},
    {"comments between statements are left out",
     "/* CREATE DATABASE 'c:\\x.fdb'; */\n-- CREATE INDEX Y ON T (B);\nCOMMIT WORK;",
     {{"COMMIT WORK", ";"}}},
    {"comments inside a statement stay, a terminator in them does not end it",
     "CREATE INDEX X /* ; */ ON T -- ;\n (A);",
     {{"CREATE INDEX X /* ; */ ON T -- ;\n (A)", ";"}}},
    {"comments and blanks before the terminator are not part of the statement",
     "CREATE INDEX X ON T (A) -- the name index\n  /* more */ ;",
     {{"CREATE INDEX X ON T (A)", ";"}}},
    {"a literal holds terminators, comment marks and doubled apostrophes",
     "CREATE INDEX X ON T COMPUTED BY (A || 'a;b--c/*d''e');",
     {{"CREATE INDEX X ON T COMPUTED BY (A || 'a;b--c/*d''e')", ";"}}},
    {"a quoted name holds terminators and doubled quotes",
     "CREATE INDEX \"x;\"\"y\" ON \"T;\" (A);",
     {{"CREATE INDEX \"x;\"\"y\" ON \"T;\" (A)", ";"}}},
    {"SET TERM changes the terminator and back, and is not a statement",
     "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END ^\nSET TERM ; ^\nCOMMIT;",
     {{"CREATE PROCEDURE P AS BEGIN EXIT; END", "^"}, {"COMMIT", ";"}}},
    {"set terminator in small letters, a terminator of two characters",
     "set terminator !! ;\nCREATE INDEX X ON T (A)!!\nset term ; !!\n",
     {{"CREATE INDEX X ON T (A)", "!!"}}},
    {"line ends CR LF are kept inside a statement",
     "CREATE INDEX X\r\nON T (A);\r\n",
     {{"CREATE INDEX X\r\nON T (A)", ";"}}},
    {"a last statement without terminator still counts",
     "COMMIT;\nCREATE INDEX X ON T (A)\n",
     {{"COMMIT", ";"}, {"CREATE INDEX X ON T (A)", ";"}}},
    {"empty statements are left out", ";;\n ;", {}},
    {"bytes of code page 1252 pass unchanged",
     "CREATE INDEX X ON T COMPUTED BY (A || 'caf\xE9'); /* \xE7 */",
     {{"CREATE INDEX X ON T COMPUTED BY (A || 'caf\xE9')", ";"}}},
};

// The error is checked beside the statements, so that a row cannot pass with the right list and an
// unexpected message.
TEST(ReaderTest, SplitsAsTheSqlToolDoes) {
  for (const ReaderCase& c : kReaderCases) {
    SCOPED_TRACE(c.name);
    ReadResult result = ReadStatements(c.script);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.statements, c.expected);
  }
}

// The first script holds a complete statement before the open comment, which must not hide the
// error. In the last two, the ";" lies inside the open literal or name and so does not end the
// statement.
TEST(ReaderTest, ReportsWhatIsLeftOpenAtTheEnd) {
  const std::pair<const char*, const char*> cases[] = {
      {"CREATE INDEX X ON T (A); /* open", "comentário aberto e não fechado até o fim do arquivo"},
      {"CREATE INDEX X /* open", "comentário aberto e não fechado até o fim do arquivo"},
      {"CREATE INDEX X ON T COMPUTED BY ('a;", "texto entre apóstrofos não fechado até o fim do arquivo"},
      {"CREATE INDEX \"X;", "nome entre aspas não fechado até o fim do arquivo"},
  };
  // Only the message is compared; what the statement list holds after an error is left open.
  for (const auto& [script, error] : cases) EXPECT_EQ(ReadStatements(script).error, error) << script;
}

}  // namespace
}  // namespace zuzudu
