/*
 * Checks how the script that isql extracts from a database is read. CreateDatabaseOf turns the
 * CREATE DATABASE that isql leaves in a comment into a statement for another path, and
 * MetadataStatements splits the script into statements with their line, kind, name and terminator.
 * The extraction.sql fixture supplies the real input, and short literals cover forms it may lack.
 */
#include "rehearsal/extracted_metadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gbak_fixtures.h"
#include "recompile_fixtures.h"

namespace updater {
namespace {

using testing::RehearsalFixture;

TEST(ExtractedMetadata, TheDatabaseIsCreatedAsTheCommentOfIsqlDescribesIt) {
  const struct {
    const char* what;
    std::string extracted;
    // The path is the new one, with its quote doubled for SQL, O'Brien to O''Brien. Page size and
    // character set must come from after the quoted path in the comment: the path that holds
    // PAGE_SIZE 1024 still gives 16384.
    const char* statement;  // for the path C:\Ensaio\O'Brien.FDB; "" when none can be made
  } cases[] = {
      {"isql's own extraction", RehearsalFixture("extraction.sql"),
       "CREATE DATABASE 'C:\\Ensaio\\O''Brien.FDB' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;"},
      {"a database without a character set, as isql writes it",
       "\nSET SQL DIALECT 3; \n\n/* CREATE DATABASE 'none.fdb' PAGE_SIZE 4096 DEFAULT CHARACTER "
       "SET "
       "NONE; */\n",
       "CREATE DATABASE 'C:\\Ensaio\\O''Brien.FDB' PAGE_SIZE 4096 DEFAULT CHARACTER SET NONE;"},
      {"a path that holds the same words",
       "/* CREATE DATABASE 'C:\\PAGE_SIZE 1024 SET X\\b.fdb' PAGE_SIZE 16384 DEFAULT CHARACTER SET "
       "ISO8859_1; */",
       "CREATE DATABASE 'C:\\Ensaio\\O''Brien.FDB' PAGE_SIZE 16384 DEFAULT CHARACTER SET "
       "ISO8859_1;"},
      {"no such comment", "SET SQL DIALECT 3;\n/* Domain definitions */\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<CreateDatabase> created = CreateDatabaseOf(c.extracted);
    // Without the comment there is no value to call Statement on, and the empty string stands for
    // that.
    EXPECT_EQ(created ? created->Statement("C:\\Ensaio\\O'Brien.FDB") : "", c.statement);
  }
  // The dialect comes from the SET SQL DIALECT line, which stands outside the comment.
  EXPECT_EQ(CreateDatabaseOf(RehearsalFixture("extraction.sql"))->dialect, 3);
  EXPECT_EQ(
      CreateDatabaseOf("SET SQL DIALECT 1;\n/* CREATE DATABASE 'a.fdb' PAGE_SIZE 4096 */")->dialect,
      1);
}

TEST(ExtractedMetadata, EachStatementIsNamedWhereItBeginsAsIsqlSplitsThem) {
  const std::string extracted = RehearsalFixture("extraction.sql");
  const struct {
    // The line of the fixture where the statement begins. Adding or removing a line in
    // extraction.sql shifts these numbers, and a statement more or less changes the 53 below.
    int line;
    ObjectKind kind;
    const char* name;
    // The terminator in force at that statement. After SET TERM ^ a semicolon inside a procedure
    // body ends nothing, so the whole body stays one statement.
    const char* terminator;
  } cases[] = {
      {2, ObjectKind::None, "", ";"},  // SET SQL DIALECT 3
      {8, ObjectKind::Generator, "GEN_CONTA", ";"},
      {12, ObjectKind::Domain, "D_VALOR", ";"},
      {17, ObjectKind::Table, "CLIENTE", ";"},
      {48, ObjectKind::Procedure, "SP_CIDADES", "^"},  // its header, after SET TERM ^
      {81, ObjectKind::Index, "IX_CLIENTE_NOME", ";"},
      {83, ObjectKind::Index, "IX_MOVIMENTO_VALOR", ";"},  // DESCENDING
      {85, ObjectKind::Table, "CONTA", ";"},               // its foreign key
      {100, ObjectKind::View, "V_MOVIMENTO_CLIENTE", ";"},
      {108, ObjectKind::Exception, "E_DOC", ";"},  // its message holds "; "
      {163, ObjectKind::Procedure, "SP_TEXTO",
       "^"},  // its body holds ';' and '^' in a text and comments
      {182, ObjectKind::Table, "CLIENTE", ";"},  // its computed column
      {192, ObjectKind::Trigger, "TG_LANCAMENTO_BI", "^"},
      {217, ObjectKind::Role, "R_CAIXA", ";"},
      {220, ObjectKind::Privilege, "CONTA", ";"},
      {221, ObjectKind::Privilege, "SP_SALDO_CONSOLIDADO_DO_CLIENTE", ";"},
      {225, ObjectKind::Comment, "SP_SALDO_CONSOLIDADO_DO_CLIENTE", ";"},
  };
  // The second round has CR LF line ends, which must change neither the lines, the names nor the
  // count.
  for (const std::string& text : {extracted, testing::WithCrLf(extracted)}) {
    const std::vector<MetadataStatement> statements = MetadataStatements(text);
    // The total catches a statement split in two or joined to its neighbour at a place that the
    // cases do not name.
    EXPECT_EQ(statements.size(), 53u);
    for (const auto& c : cases) {
      const auto found = std::find_if(statements.begin(), statements.end(),
                                      [&](const MetadataStatement& s) { return s.line == c.line; });
      ASSERT_NE(found, statements.end()) << c.line;
      EXPECT_EQ(found->kind, c.kind) << c.line;
      EXPECT_EQ(found->name, c.name) << c.line;
      EXPECT_EQ(found->terminator, c.terminator) << c.line;
    }
    // Leading comments are not part of a statement's text, and SET TERM is obeyed but not returned
    // as a statement.
    for (const MetadataStatement& statement : statements) {
      EXPECT_FALSE(statement.text.starts_with("/*")) << statement.line;
      EXPECT_FALSE(statement.text.starts_with("SET TERM")) << statement.line;
    }
    const auto body = std::find_if(statements.begin(), statements.end(),
                                   [](const MetadataStatement& s) { return s.line == 163; });
    EXPECT_TRUE(body->text.ends_with("SUSPEND;\nEND") || body->text.ends_with("SUSPEND;\r\nEND"));
  }
}

TEST(ExtractedMetadata, QuotedNamesAndTheKindsOfOtherStatements) {
  // An unquoted name is folded to upper case, ix_a to IX_A, while a quoted one keeps its case and
  // has its doubled quotes halved. A grant is named by what is granted or by the object after ON,
  // and a comment on column T.A by its table T. A comment on the database has a kind but no name.
  const struct {
    const char* statement;
    ObjectKind kind;
    const char* name;
  } cases[] = {
      {"CREATE TABLE \"Conta \"\"A\"\"\" (ID INTEGER);", ObjectKind::Table, "Conta \"A\""},
      {"RECREATE GLOBAL TEMPORARY TABLE TMP (ID INTEGER);", ObjectKind::Table, "TMP"},
      {"create unique descending index ix_a on t (a);", ObjectKind::Index, "IX_A"},
      {"CREATE /* x */ OR ALTER PROCEDURE P AS BEGIN END;", ObjectKind::Procedure, "P"},
      {"DECLARE EXTERNAL FUNCTION F_ROUND DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE "
       "ENTRY_POINT 'IB_UDF_round' MODULE_NAME 'ib_udf';",
       ObjectKind::ExternalFunction, "F_ROUND"},
      {"ALTER CHARACTER SET ISO8859_1 SET DEFAULT COLLATION PT_BR;", ObjectKind::CharacterSet,
       "ISO8859_1"},
      {"GRANT R_CAIXA TO VGUSERSAUDE;", ObjectKind::Privilege, "R_CAIXA"},
      {"GRANT UPDATE (A, B) ON TABLE T TO PUBLIC;", ObjectKind::Privilege, "T"},
      {"COMMENT ON COLUMN T.A IS 'x';", ObjectKind::Comment, "T"},
      {"COMMENT ON DATABASE IS 'x';", ObjectKind::Comment, ""},
      {"SET AUTODDL OFF;", ObjectKind::None, ""},
  };
  for (const auto& c : cases) {
    const std::vector<MetadataStatement> statements = MetadataStatements(c.statement);
    // Stops the test before statements[0] is read from a list that might be empty.
    ASSERT_EQ(statements.size(), 1u) << c.statement;
    EXPECT_EQ(statements[0].kind, c.kind) << c.statement;
    EXPECT_EQ(statements[0].name, c.name) << c.statement;
  }
}

}  // namespace
}  // namespace updater
