#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "failure.h"
#include "fake_host.h"
#include "funcoes.h"

namespace updater {
namespace {

// The line's fragments, each followed by one blank or more; the fragments themselves are exact.
// Returns "" when `line` is made of them, else what went wrong.
std::string MatchFragments(const std::string& line, const std::vector<std::string>& fragments) {
  // Always stands at the start of the next fragment. With the line "as  begin " and the fragments
  // "as" and "begin", it goes from 0 to 2, over the blanks to 4, then to 9 and at last to 10, the
  // line's size.
  std::size_t pos = 0;
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    // When the line is too short, compare works on what is left and reports a difference, so a
    // line that was cut off gives a message and not an exception.
    if (line.compare(pos, fragments[i].size(), fragments[i]) != 0) {
      // Counts fragments from 1 and shows up to 20 characters more than the fragment's length,
      // enough to see what stands there instead.
      return "fragment " + std::to_string(i + 1) + " expected \"" + fragments[i] + "\" at \"" +
             line.substr(pos, fragments[i].size() + 20) + "\"";
    }
    pos += fragments[i].size();
    std::size_t blanks = line.find_first_not_of(' ', pos);
    // Nothing but blanks up to the end of the line counts as a run of blanks too. The check below
    // therefore also demands at least one blank after the last fragment.
    if (blanks == std::string::npos) blanks = line.size();
    if (blanks == pos) return "no blank after fragment " + std::to_string(i + 1);
    pos = blanks;
  }
  // Reached only when each fragment matched; what may still be wrong is extra text behind them.
  return pos == line.size() ? "" : "text after the last fragment: " + line.substr(pos);
}

// The 25 fragments, with the four that carry inserted values given as bytes of code page 1252.
std::vector<std::string> Fragments(const std::string& db_name, const std::string& client_lib,
                                   const std::string& user, const std::string& extract) {
  // The four parameters are whole fragments, with their quotes and semicolons, so a case must
  // spell out doubled quotes itself. The script string opened in db_name is closed at the end of
  // user, and the one opened in extract is closed after DataTables=NONE. Blanks inside a fragment
  // must match exactly; only those between fragments may vary in number.
  return {"execute ibeblock",
          "as",
          "begin",
          "cbb = 'execute ibeblock (",
          "LogLine variant) as",
          "begin",
          "ibec_progress(LogLine);",
          "end';",
          "DB = ibec_CreateConnection(__ctInterBase,",
          db_name,
          client_lib,
          user,
          "try",
          extract,
          "'SeparateComputedBy;",
          "ExcludeIBE;",
          "ExcludeTMP;",
          "DateFormat=YYYY-MM-DD;",
          "DateTimeFormat=YYYY-MM-DD HH:NN:SS;",
          "DataTables=NONE',",
          "cbb);",
          "finally",
          "ibec_CloseConnection(DB);",
          "end;",
          "end;"};
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// only.
struct CommandFileCase {
  const char* name;
  std::string database_name, install_root, app_dir, password, output_name;
  std::vector<std::string> fragments;
};

class MetadataCommandFile : public ::testing::TestWithParam<CommandFileCase> {};

TEST_P(MetadataCommandFile, IsOneAnsiLineOfTheFragmentsWithTheValuesInserted) {
  const CommandFileCase& c = GetParam();
  testing::FakeHost host;
  Context ctx(host);
  ctx.state.DatabaseName = c.database_name;
  ctx.state.InstallRoot = c.install_root;
  ctx.state.AppDir = c.app_dir;
  ctx.credentials.LegacySysdbaPassword = c.password;

  const SecretFile file = TFuncoes::BuildScriptExtractMetadata(ctx, c.output_name);
  EXPECT_EQ(file.path(), "Comando_" + c.output_name);

  // Read from C:\Kit even for the cases whose AppDir is another folder: the file is written by
  // bare name, and AppDir only enters the path inside the script.
  const std::string bytes = host.Content("C:\\Kit\\Comando_" + c.output_name);
  // ASSERT, because with fewer than two bytes the subtraction below would wrap around and substr
  // would throw.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  const std::string line = bytes.substr(0, bytes.size() - 2);
  // The final line end was cut off above, so a CR or LF found here lies inside the command.
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "more than one line";
  EXPECT_EQ(MatchFragments(line, c.fragments), "");
}

// The install root with a trailing backslash keeps it, giving Firebird\\Firebird_2_1. In the
// accented case í must arrive as the single byte ED, and ç and ã as E7 and E3. The quote in
// D'Avila is doubled because both paths stand inside script strings. Empty values leave the text
// around them unchanged, so an empty AppDir gives '\x.sql'.
INSTANTIATE_TEST_SUITE_P(
    Cases, MetadataCommandFile,
    ::testing::Values(
        CommandFileCase{
            "QuotedPathWithBlanksAndRegistryInstallRoot",
            "C:\\Meus Dados\\BANCO.FDB", "C:\\Program Files (x86)\\Firebird\\", "C:\\Kit",
            "masterkey", "metadata_original.sql",
            Fragments("'DBName=\"127.0.0.1/3052:\"C:\\Meus Dados\\BANCO.FDB\"\";",
                      "ClientLib=\"C:\\Program Files (x86)\\Firebird\\\\Firebird_2_1\\bin\\fbclient.dll\";",
                      "User=SYSDBA; Password=masterkey; Names=NONE; SqlDialect=3');",
                      "ibec_ExtractMetadata(DB, 'C:\\Kit\\metadata_original.sql',")},
        CommandFileCase{
            "AccentedFoldersInCodePage1252",
            "D:\\Clínica\\BANCO.FDB", "C:\\Firebird", "C:\\Migração", "abcdefghi",
            "metadata_modificado.sql",
            Fragments("'DBName=\"127.0.0.1/3052:\"D:\\Cl\xEDnica\\BANCO.FDB\"\";",
                      "ClientLib=\"C:\\Firebird\\Firebird_2_1\\bin\\fbclient.dll\";",
                      "User=SYSDBA; Password=abcdefghi; Names=NONE; SqlDialect=3');",
                      "ibec_ExtractMetadata(DB, 'C:\\Migra\xE7\xE3o\\metadata_modificado.sql',")},
        CommandFileCase{
            "QuoteInAFolderIsDoubledInsideTheScriptString",
            "C:\\D'Avila\\B.FDB", "C:\\FB", "C:\\Users\\D'Avila", "abcdefghi", "m.sql",
            Fragments("'DBName=\"127.0.0.1/3052:\"C:\\D''Avila\\B.FDB\"\";",
                      "ClientLib=\"C:\\FB\\Firebird_2_1\\bin\\fbclient.dll\";",
                      "User=SYSDBA; Password=abcdefghi; Names=NONE; SqlDialect=3');",
                      "ibec_ExtractMetadata(DB, 'C:\\Users\\D''Avila\\m.sql',")},
        CommandFileCase{
            "EmptyValuesAreInsertedAsEmptyText", "", "", "", "", "x.sql",
            Fragments("'DBName=\"127.0.0.1/3052:\"\"\";",
                      "ClientLib=\"\\Firebird_2_1\\bin\\fbclient.dll\";",
                      "User=SYSDBA; Password=; Names=NONE; SqlDialect=3');",
                      "ibec_ExtractMetadata(DB, '\\x.sql',")}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(MetadataCommandFileTest, IsWrittenByBareNameInTheCurrentFolderReplacingAnOldOne) {
  testing::FakeHost host;
  // Differs from AppDir, which is what lets the test tell the current folder from the kit's
  // folder.
  host.cwd = "D:\\Trabalho";
  host.AddDir(host.cwd);
  host.AddFile("D:\\Trabalho\\Comando_metadata_original.sql", "left by an earlier run\r\n");
  Context ctx(host);
  ctx.state.AppDir = "C:\\Kit";
  ctx.state.DatabaseName = "C:\\Dados\\BANCO.FDB";

  const SecretFile original = TFuncoes::BuildScriptExtractMetadata(ctx, "metadata_original.sql");
  const SecretFile modified =
      TFuncoes::BuildScriptExtractMetadata(ctx, "metadata_modificado.sql");
  EXPECT_EQ(original.path(), "Comando_metadata_original.sql");
  EXPECT_EQ(modified.path(), "Comando_metadata_modificado.sql");

  // Two writes and no delete: the old file is overwritten in place, and creating the second
  // command file leaves the first alone.
  EXPECT_EQ(host.Actions(), (std::vector<std::string>{"write: Comando_metadata_original.sql",
                                                       "write: Comando_metadata_modificado.sql"}));
  const std::string first = host.Content("D:\\Trabalho\\Comando_metadata_original.sql");
  // rfind with position 0 can only match at the start, so the old content is neither kept nor
  // appended to.
  EXPECT_EQ(first.rfind("execute ibeblock ", 0), 0u);
  EXPECT_NE(first.find("'C:\\Kit\\metadata_original.sql',"), std::string::npos);
  EXPECT_NE(host.Content("D:\\Trabalho\\Comando_metadata_modificado.sql")
                .find("'C:\\Kit\\metadata_modificado.sql',"),
            std::string::npos);
  EXPECT_FALSE(host.Exists("C:\\Kit\\Comando_metadata_original.sql"));
}

TEST(MetadataCommandFileTest, IsAnsiWithoutMarkWhateverTheScriptListsEncodingAndLeavesTheStateAlone) {
  testing::FakeHost host;
  Context ctx(host);
  ctx.state.AppDir = "C:\\Kit";
  ctx.state.ScriptEncoding = TextEncoding::Utf8;

  const SecretFile file = TFuncoes::BuildScriptExtractMetadata(ctx, "metadata_original.sql");

  EXPECT_EQ(host.Content("C:\\Kit\\Comando_metadata_original.sql").substr(0, 7), "execute");
  EXPECT_EQ(ctx.state.ScriptEncoding, TextEncoding::Utf8);
  EXPECT_EQ(ctx.state.AppDir, "C:\\Kit");
  EXPECT_EQ(ctx.state.DatabaseName, "");
}

TEST(MetadataCommandFileTest, AFileThatCannotBeCreatedRaisesTheFileLayersFailure) {
  testing::FakeHost host;
  // Denied by its full path although the code writes the bare name; both lead to the same file
  // because the fake's current folder is C:\Kit here.
  host.DenyWrite("C:\\Kit\\Comando_metadata_original.sql");
  Context ctx(host);
  try {
    TFuncoes::BuildScriptExtractMetadata(ctx, "metadata_original.sql");
    // Without this line the test would pass if no exception were thrown, since the checks on the
    // failure stand in the catch block.
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.kind(), kFileCreateErrorKind);
    EXPECT_NE(f.message().find("Comando_metadata_original.sql"), std::string::npos);
  }
  // A file written half way would hold the password: it is removed before the failure leaves.
  EXPECT_EQ(host.Actions(), (std::vector<std::string>{"write: Comando_metadata_original.sql",
                                                       "delete: Comando_metadata_original.sql"}));
}

}  // namespace
}  // namespace updater
