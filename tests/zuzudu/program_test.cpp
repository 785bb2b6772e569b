/*
 * Checks ZuZudu from argument list to output file: given an original and a modified metadata
 * script, it must write a script that recreates the indices the modified one lacks. The tests with
 * small inputs write them into their own folder, call RunProgram in process and compare exit
 * status, messages and output bytes. The last two use the fixture extractions, with the expected
 * script built separately by ExpectedFromFixtureLines, and the final one starts the built program
 * through the shell. Unreadable or incomplete input must leave no output file behind.
 */
#include "program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zuzudu {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and code page 1252 bytes as they are on disk. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The temporary stream truncates an existing file and is closed at the end of the statement, so
// the bytes are written out before the program under test reads them.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Expects text with bare LF: each LF gets a CR in front, so text already in CR LF would end up
// with two CRs per line.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

/// A fresh folder for one test.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(testing::TempDir()) / (std::string("zuzudu_") + info->name());
    // Clears what a run that ended before TearDown may have left, so a stale out.sql cannot affect
    // the test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  ProgramResult Run(const std::string& original, const std::string& modified,
                    const std::string& output) {
    // The pointers belong to the string parameters, which outlive the call. The count passed on
    // includes the program name, hence 4 for three paths.
    const char* argv[] = {"ZuZudu.exe", original.c_str(), modified.c_str(), output.c_str()};
    return RunProgram(4, argv);
  }

  fs::path dir_;
};

TEST_F(ProgramTest, WantsExactlyThreeArguments) {
  const char* argv[] = {"ZuZudu.exe", "a.sql", "b.sql"};
  ProgramResult result = RunProgram(3, argv);
  EXPECT_EQ(result.exit_status, kWrongUsage);
  EXPECT_EQ(result.err.rfind("Uso: ZuZudu.exe ORIGINAL MODIFICADO SAÍDA\n", 0), 0u) << result.err;
  EXPECT_EQ(result.out, "");
}

TEST_F(ProgramTest, InputThatCannotBeReadFailsAndLeavesNoStaleOutput) {
  WriteBytes(PathOf("good.sql"), "CREATE INDEX IX_A ON T (A);\n");
  // A directory with a script's name exists but cannot be read as a file, which gives a reason
  // other than a missing path.
  fs::create_directories(PathOf("folder.sql"));
  struct Case {
    std::string original, modified, failing, reason;
  };
  const Case cases[] = {
      {PathOf("missing.sql"), PathOf("good.sql"), PathOf("missing.sql"), "No such file or directory"},
      {PathOf("good.sql"), PathOf("missing.sql"), PathOf("missing.sql"), "No such file or directory"},
      {PathOf("folder.sql"), PathOf("good.sql"), PathOf("folder.sql"), "Is a directory"},
  };
  for (const Case& c : cases) {
    // Put back for each case, because the failing run before it removed the file; without it the
    // exists check below would hold even if the program deleted nothing.
    WriteBytes(PathOf("out.sql"), "CREATE INDEX FROM_AN_EARLIER_RUN ON T (A);\n");
    ProgramResult result = Run(c.original, c.modified, PathOf("out.sql"));
    EXPECT_EQ(result.exit_status, kFailed);
    EXPECT_EQ(result.err, "ZuZudu: não foi possível ler o arquivo \"" + c.failing + "\": " +
                              c.reason + "\n");
    EXPECT_FALSE(fs::exists(PathOf("out.sql"))) << c.failing;
  }
}

TEST_F(ProgramTest, ScriptLeftOpenOrWithoutStatementsFails) {
  WriteBytes(PathOf("good.sql"), "CREATE INDEX IX_A ON T (A);\n");
  // The first statement is whole, yet the comment left open makes the script incomplete, and
  // nothing may be written from the part before it.
  WriteBytes(PathOf("open.sql"), "CREATE INDEX IX_A ON T (A);\n/* cut off");
  WriteBytes(PathOf("comments.sql"), "/* CREATE DATABASE 'x.fdb'; */\n-- nothing else\n");
  const std::pair<std::string, std::string> cases[] = {
      {"open.sql", "ZuZudu: o arquivo \"" + PathOf("open.sql") +
                       "\" não é um script SQL completo: comentário aberto e não fechado até o "
                       "fim do arquivo\n"},
      {"comments.sql", "ZuZudu: o arquivo \"" + PathOf("comments.sql") +
                           "\" não contém nenhum comando SQL; não há metadata original a "
                           "comparar.\n"},
  };
  for (const auto& [original, message] : cases) {
    ProgramResult result = Run(PathOf(original), PathOf("good.sql"), PathOf("out.sql"));
    EXPECT_EQ(result.exit_status, kFailed);
    EXPECT_EQ(result.err, message);
    EXPECT_FALSE(fs::exists(PathOf("out.sql")));
  }
}

TEST_F(ProgramTest, OutputThatCannotBeWrittenFails) {
  WriteBytes(PathOf("a.sql"), "CREATE INDEX IX_A ON T (A);\n");
  std::string output = PathOf("no such folder/out.sql");
  ProgramResult result = Run(PathOf("a.sql"), PathOf("a.sql"), output);
  EXPECT_EQ(result.exit_status, kFailed);
  EXPECT_EQ(result.err, "ZuZudu: não foi possível gravar o arquivo \"" + output +
                            "\": No such file or directory\n");
  EXPECT_EQ(result.out, "");
}

TEST_F(ProgramTest, WritesTheScriptAndSaysWhatItDid) {
  // One statement per outcome: CREATE TABLE is in both scripts and is passed over, CREATE INDEX is
  // missing and is written, CREATE DATABASE is missing but is no index and only gives a warning.
  // That warning names the kind of command without its text, so the password is not printed.
  WriteBytes(PathOf("original.sql"),
             "CREATE DATABASE 'c:\\banco.fdb' USER 'SYSDBA' PASSWORD 'segredo';\r\n"
             "CREATE TABLE T (A INTEGER);\r\nCREATE INDEX IX_A ON T (A);\r\n");
  WriteBytes(PathOf("modified.sql"), "CREATE TABLE T (A INTEGER);\r\n");
  WriteBytes(PathOf("out.sql"), "an earlier, longer content that must not survive at the end\n");
  ProgramResult result = Run(PathOf("original.sql"), PathOf("modified.sql"), PathOf("out.sql"));
  EXPECT_EQ(result.exit_status, kSucceeded);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "ZuZudu: aviso: o metadata modificado não tem um comando CREATE DATABASE do original; "
            "ele não é de índice e não foi recriado.\n"
            "ZuZudu: 1 comando(s) de índice gravado(s) em \"" + PathOf("out.sql") + "\".\n");
  EXPECT_EQ(ReadBytes(PathOf("out.sql")),
            "/* ZuZudu: recria os \xEDndices que o metadata modificado n\xE3o tem. */\r\n"
            "CREATE INDEX IX_A ON T (A);\r\nCOMMIT;\r\n");
}

TEST_F(ProgramTest, NothingMissingWritesAScriptThatOnlyCommits) {
  WriteBytes(PathOf("a.sql"), "CREATE INDEX IX_A ON T (A);\n");
  ProgramResult result = Run(PathOf("a.sql"), PathOf("a.sql"), PathOf("out.sql"));
  EXPECT_EQ(result.exit_status, kSucceeded);
  EXPECT_EQ(result.out, "ZuZudu: nenhum índice a recriar; \"" + PathOf("out.sql") +
                            "\" gravado sem comandos.\n");
  EXPECT_EQ(ReadBytes(PathOf("out.sql")),
            "/* ZuZudu: nenhum \xEDndice a recriar; o metadata modificado tem todos. */\r\n"
            "COMMIT;\r\n");
}

// The fixtures are two real extractions (isql -x) of a sample database, before and after its
// indices that no constraint owns were dropped. What the script must hold is found here line by
// line: the CREATE ... INDEX and COMMENT ON INDEX lines of the first extraction that the second
// one lacks.
std::string ExpectedFromFixtureLines(const std::string& original, const std::string& modified) {
  // Splits at LF and drops it, so the fixtures must be LF files: a CR would stay on the line and
  // be doubled when CR LF is added below.
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  std::vector<std::string> kept = lines(modified);
  std::string expected =
      "/* ZuZudu: recria os \xEDndices que o metadata modificado n\xE3o tem. */\r\n"
      "SET SQL DIALECT 3;\r\n";
  int count = 0;
  for (const std::string& line : lines(original)) {
    // Looking for INDEX anywhere after CREATE, not at a fixed place, also takes in forms such as
    // CREATE UNIQUE INDEX and CREATE DESCENDING INDEX.
    bool creates_index = line.rfind("CREATE ", 0) == 0 && line.find(" INDEX ") != std::string::npos;
    bool describes_index = line.rfind("COMMENT ON INDEX ", 0) == 0;
    if (!creates_index && !describes_index) continue;
    // Lines are compared whole, so an index whose line differs in any character between the two
    // extractions counts as missing.
    if (std::find(kept.begin(), kept.end(), line) != kept.end()) continue;
    expected += line + "\r\n";
    ++count;
  }
  // The sample database has nine indices that no constraint owns, one of them with a description.
  EXPECT_EQ(count, 10);
  return expected + "COMMIT;\r\n";
}

TEST_F(ProgramTest, RecreatesExactlyTheIndicesDroppedFromARealExtraction) {
  std::string original = ReadBytes(fs::path(ZUZUDU_FIXTURES) / "isql_original.sql");
  std::string modified = ReadBytes(fs::path(ZUZUDU_FIXTURES) / "isql_modified.sql");
  std::string expected = ExpectedFromFixtureLines(original, modified);
  // As isql writes them (LF) and as a Windows tool would (CR LF).
  const std::pair<std::string, std::string> inputs[] = {{original, modified},
                                                        {WithCrLf(original), WithCrLf(modified)}};
  for (const auto& [original_bytes, modified_bytes] : inputs) {
    WriteBytes(PathOf("original.sql"), original_bytes);
    WriteBytes(PathOf("modified.sql"), modified_bytes);
    ProgramResult result = Run(PathOf("original.sql"), PathOf("modified.sql"), PathOf("out.sql"));
    EXPECT_EQ(result.exit_status, kSucceeded) << result.err;
    EXPECT_EQ(result.out, "ZuZudu: 10 comando(s) de índice gravado(s) em \"" + PathOf("out.sql") +
                              "\".\n");
    EXPECT_EQ(ReadBytes(PathOf("out.sql")), expected);
  }
}

/// Runs the built program through the shell; its exit status, standard error in `err`.
int RunBinary(const std::string& arguments, const std::string& err_file) {
  // The command is put together without quotes, so the paths must hold no spaces or shell
  // characters. Standard output is discarded, and -1 tells an abnormal end from an exit status.
  int status = std::system((std::string(ZUZUDU_PROGRAM) + " " + arguments + " 2>" + err_file +
                            " >/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ProgramTest, ProgramOnFilesEndToEnd) {
  std::string fixtures = ZUZUDU_FIXTURES;
  std::string out = PathOf("ScriptRecriarIndices.sql");
  EXPECT_EQ(RunBinary(fixtures + "/isql_original.sql " + fixtures + "/isql_modified.sql " + out,
                      PathOf("err.txt")),
            0);
  EXPECT_EQ(ReadBytes(PathOf("err.txt")), "");
  EXPECT_EQ(ReadBytes(out),
            ExpectedFromFixtureLines(ReadBytes(fixtures + "/isql_original.sql"),
                                     ReadBytes(fixtures + "/isql_modified.sql")));

  // Reuses out from the successful run above, so the failing run must also delete a real earlier
  // result. Its status is 1, while wrong usage further down gives 2.
  EXPECT_EQ(RunBinary(PathOf("missing.sql") + " " + fixtures + "/isql_modified.sql " + out,
                      PathOf("err.txt")),
            1);
  EXPECT_EQ(ReadBytes(PathOf("err.txt")), "ZuZudu: não foi possível ler o arquivo \"" +
                                              PathOf("missing.sql") +
                                              "\": No such file or directory\n");
  EXPECT_FALSE(fs::exists(out));

  EXPECT_EQ(RunBinary("only-one-argument.sql", PathOf("err.txt")), 2);
  EXPECT_NE(ReadBytes(PathOf("err.txt")).find("Uso: ZuZudu.exe"), std::string::npos);
}

}  // namespace
}  // namespace zuzudu
