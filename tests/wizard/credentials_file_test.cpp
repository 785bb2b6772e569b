/*
 * Checks LoadCredentials against an in-memory host: a settings file is laid out, an option is
 * chosen, and the outcome is compared as text. The fixture's Load puts the option into the Context
 * and turns a thrown Failure into its report, so an accepted file and a refused one both come back
 * as strings. Accepted values land in ctx.credentials, which outlives a single Load, so tables
 * that try several files clear it between rows where a leftover could mislead. The file is looked
 * for in ctx.state.AppDir, which SetUp fills before a test body runs.
 */
#include <gtest/gtest.h>

#include "failure.h"
#include "fake_host.h"
#include "funcoes.h"
#include "text/text_codec.h"
#include "wizard/credentials_file.h"

namespace updater {
namespace {

using testing::FakeHost;

constexpr const char* kIni = "C:\\Kit\\Updater.ini";
// The five values differ, so a value stored in the wrong field shows up in
// StoresTheAcceptedValues.
constexpr const char* kAllFive =
    "[credentials]\r\n"
    "LegacySysdbaPassword=abcdefghi\r\n"
    "SysdbaPassword=0123456789abcdef0123456789abcdef01234567\r\n"
    "AppAdminPassword=AdminPw1\r\n"
    "AppSubAdminPassword=SubPw2\r\n"
    "AppUserPassword=UserPw3\r\n";

// ctx is built on host, so host must stay declared before it.
struct CredentialsTest : ::testing::Test {
  FakeHost host;
  Context ctx{host};
  void SetUp() override { ctx.state.AppDir = "C:\\Kit"; }

  /// "" when the settings were accepted, otherwise the failure's report.
  std::string Load(int option) {
    ctx.state.Option = option;
    // Another kind of exception is not caught here and fails the test.
    try {
      LoadCredentials(ctx);
      return "";
    } catch (const Failure& failure) {
      return failure.report();
    }
  }
};

// The same message serves an absent setting and one with a refused value, so these tests cannot
// tell the two apart by the report.
std::string Missing(const std::string& key) {
  return "Exception: Configuração " + key +
         " ausente ou inválida em C:\\Kit\\Updater.ini (seção [credentials]): use somente "
         "letras e dígitos.";
}

// Option 1 needs the legacy password alone, option 3 the other four, options 2 and 4 both groups.
// The report names just the first setting that is lacking: in the second row four are absent and
// SysdbaPassword is the one named.
TEST_F(CredentialsTest, EachOptionNeedsItsOwnSettings) {
  struct Case {
    int option;
    const char* ini;
    std::string expected;
  } cases[] = {
      {1, "[credentials]\nLegacySysdbaPassword=abcdefghi\n", ""},
      {2, "[credentials]\nLegacySysdbaPassword=abcdefghi\n", Missing("SysdbaPassword")},
      {3, "[credentials]\nSysdbaPassword=a1\nAppAdminPassword=b2\nAppSubAdminPassword=c3\n"
          "AppUserPassword=d4\n", ""},
      {4, "[credentials]\nSysdbaPassword=a1\nAppAdminPassword=b2\nAppSubAdminPassword=c3\n"
          "AppUserPassword=d4\n", Missing("LegacySysdbaPassword")},
      {2, "[credentials]\nLegacySysdbaPassword=x\nSysdbaPassword=a1\nAppAdminPassword=b2\n"
          "AppSubAdminPassword=c3\n", Missing("AppUserPassword")},
      {3, "[credentials]\nSysdbaPassword=a1\nAppAdminPassword=b2\nAppUserPassword=d4\n",
       Missing("AppSubAdminPassword")},
      {1, kAllFive, ""},
      {2, kAllFive, ""},
      {3, kAllFive, ""},
      {4, kAllFive, ""},
  };
  for (const Case& c : cases) {
    // Keeps a row from passing on values that an earlier row stored.
    ctx.credentials = Credentials{};
    host.AddFile(kIni, c.ini);
    EXPECT_EQ(Load(c.option), c.expected) << "option " << c.option << ", ini:\n" << c.ini;
  }
}

// Blanks around a value are dropped, blanks inside it refuse it. The length limit is 64: 26 + 26
// letters and 10 digits make 62, "ab" brings it to 64 and "abc" to 65. With "a=b" the value starts
// after the first equals sign, so the second one is a refused character.
TEST_F(CredentialsTest, ValuesMustBeLettersAndDigitsOnly) {
  struct Case {
    const char* line;
    bool accepted;
  } cases[] = {
      {"LegacySysdbaPassword=masterkey", true},
      {"LegacySysdbaPassword=Abc123XYZ", true},
      {"LegacySysdbaPassword=  abc  ", true},
      {"LegacySysdbaPassword=", false},
      {"LegacySysdbaPassword=   ", false},
      {"LegacySysdbaPassword=abc def", false},
      {"LegacySysdbaPassword=abc'def", false},
      {"LegacySysdbaPassword=\"abc\"", false},
      {"LegacySysdbaPassword=abc;def", false},
      {"LegacySysdbaPassword=abc&del", false},
      {"LegacySysdbaPassword=senhaç", false},
      {"LegacySysdbaPassword=abc-def", false},
      {"LegacySysdbaPassword=a=b", false},
      {"LegacySysdbaPassword abc", false},
      // Profile files have no inline comments: the whole rest of the line is the value.
      {"LegacySysdbaPassword=abc   ; SYSDBA do 2.1", false},
      {"LegacySysdbaPassword=abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab",
       true},  // 64
      {"LegacySysdbaPassword=abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abc",
       false},  // 65
  };
  for (const Case& c : cases) {
    ctx.credentials = Credentials{};
    host.AddFile(kIni, std::string("[credentials]\r\n") + c.line + "\r\n");
    EXPECT_EQ(Load(1), c.accepted ? "" : Missing("LegacySysdbaPassword")) << c.line;
  }
}

// The comparison covers the first eight characters and heeds case: "masterke9" shares "masterke"
// with the built-in password and is refused, "Masterkey" differs at the first letter and
// "mastrkey" at the fifth.
TEST_F(CredentialsTest, SysdbaPasswordMayNotBeFirebirdsBuiltInOne) {
  const std::string refused =
      "Exception: Configuração SysdbaPassword inválida em C:\\Kit\\Updater.ini (seção "
      "[credentials]): não use a senha padrão do Firebird, masterkey.";
  struct Case {
    const char* password;
    bool accepted;
  } cases[] = {
      {"masterkey", false},
      {"masterke9", false},  // the legacy login reads 8 characters
      {"Masterkey", true},
      {"mastrkey", true},
  };
  for (const Case& c : cases) {
    std::string ini = kAllFive;
    // The text searched for must stay equal to the 40-character value in kAllFive. If it is not
    // found, replace throws out_of_range.
    ini.replace(ini.find("0123456789abcdef0123456789abcdef01234567"), 40, c.password);
    host.AddFile(kIni, ini);
    for (int option : {2, 3, 4}) EXPECT_EQ(Load(option), c.accepted ? "" : refused) << c.password;
    EXPECT_EQ(Load(1), "") << c.password;  // option 1 sets no database's SYSDBA
  }
}

// Option 4 is used because it needs the five settings together.
TEST_F(CredentialsTest, StoresTheAcceptedValues) {
  host.AddFile(kIni, kAllFive);
  ASSERT_EQ(Load(4), "");
  EXPECT_EQ(ctx.credentials.LegacySysdbaPassword, "abcdefghi");
  EXPECT_EQ(ctx.credentials.SysdbaPassword, "0123456789abcdef0123456789abcdef01234567");
  EXPECT_EQ(ctx.credentials.AppAdminPassword, "AdminPw1");
  EXPECT_EQ(ctx.credentials.AppSubAdminPassword, "SubPw2");
  EXPECT_EQ(ctx.credentials.AppUserPassword, "UserPw3");
}

// "errada" belongs to [outra] and is passed over. The section header matches despite the blanks
// around and inside its brackets, and of the two settings below it the first wins, giving
// "certa1". SysdbaPassword stands after [depois], so it stays empty.
TEST_F(CredentialsTest, ToleratesMarkCommentsBlanksLineEndsAndOtherSections) {
  host.AddFile(kIni,
               "\xEF\xBB\xBF; configuração do Updater\n"
               "[outra]\n"
               "LegacySysdbaPassword=errada\n"
               "\n"
               "  [ credentials ]  \r\n"
               "# comentário\r\n"
               "   LegacySysdbaPassword   =   certa1  \r\n"
               "LegacySysdbaPassword=segunda\r\n"
               "[depois]\n"
               "SysdbaPassword=naoconta\n");
  ASSERT_EQ(Load(1), "");
  EXPECT_EQ(ctx.credentials.LegacySysdbaPassword, "certa1");
  EXPECT_EQ(ctx.credentials.SysdbaPassword, "");
}

// Section and key match in whatever case they are written, while the value keeps its own,
// "Certa1". The second argument of Utf8ToUtf16Bytes picks the byte order and has to agree with the
// mark in front: false with FF FE, true with FE FF.
TEST_F(CredentialsTest, ReadsTheFileAsWindowsReadsProfileFiles) {
  const std::string text = "[Credentials]\r\nlegacysysdbapassword=Certa1\r\n";
  struct Case {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"ANSI", text},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text},
      {"UTF-16 little-endian with its mark", "\xFF\xFE" + codec::Utf8ToUtf16Bytes(text, false)},
      {"UTF-16 big-endian with its mark", "\xFE\xFF" + codec::Utf8ToUtf16Bytes(text, true)},
      {"section and key in capitals", "[CREDENTIALS]\nLEGACYSYSDBAPASSWORD=Certa1\n"},
      {"section and key in mixed case", "[cReDeNtIaLs]\nLegacySYSDBAPassword=Certa1\n"},
  };
  for (const Case& c : cases) {
    ctx.credentials = Credentials{};
    host.AddFile(kIni, c.bytes);
    EXPECT_EQ(Load(1), "") << c.label;
    EXPECT_EQ(ctx.credentials.LegacySysdbaPassword, "Certa1") << c.label;
  }
}

// The setting stands before the first section header, and the section itself is empty.
TEST_F(CredentialsTest, ASettingOutsideTheSectionDoesNotCount) {
  host.AddFile(kIni, "LegacySysdbaPassword=abc\n[credentials]\n");
  EXPECT_EQ(Load(1), Missing("LegacySysdbaPassword"));
}

// "a b" would be refused under an option that needs SysdbaPassword. Option 1 neither reports nor
// stores it.
TEST_F(CredentialsTest, AnInvalidValueThatTheOptionDoesNotNeedIsIgnored) {
  host.AddFile(kIni, "[credentials]\nLegacySysdbaPassword=abc\nSysdbaPassword=a b\n");
  EXPECT_EQ(Load(1), "");
  EXPECT_EQ(ctx.credentials.SysdbaPassword, "");
}

// No file is added, so the report must list what option 3 needs.
TEST_F(CredentialsTest, AMissingFileNamesTheFileAndTheNeededSettings) {
  EXPECT_EQ(Load(3),
            "Exception: Não foi possível ler o arquivo de configuração C:\\Kit\\Updater.ini. Ele "
            "deve conter, na seção [credentials], as configurações: SysdbaPassword, "
            "AppAdminPassword, AppSubAdminPassword, AppUserPassword.");
}

// A usable file in the current folder acts as a decoy. The program's folder is a drive root, which
// already ends in a backslash, so the joined path must not get a second one. The list of actions
// proves that the decoy was not even read.
TEST_F(CredentialsTest, TheFileIsReadBesideTheProgramNotInTheCurrentFolder) {
  host.cwd = "D:\\Outra";
  host.AddDir("D:\\Outra");
  host.AddFile("D:\\Outra\\Updater.ini", "[credentials]\nLegacySysdbaPassword=abc\n");
  ctx.state.AppDir = "E:\\";
  host.AddFile("E:\\Updater.ini", "[credentials]\nLegacySysdbaPassword=raiz\n");
  ASSERT_EQ(Load(1), "");
  EXPECT_EQ(ctx.credentials.LegacySysdbaPassword, "raiz");
  EXPECT_EQ(host.Actions(), (std::vector<std::string>{"read: E:\\Updater.ini"}));
}

// The exclamation mark makes the value invalid, so a report is produced that could quote it.
TEST_F(CredentialsTest, MessagesNeverHoldAValue) {
  host.AddFile(kIni, "[credentials]\nLegacySysdbaPassword=segredo!\n");
  std::string report = Load(1);
  // An empty report would pass the search below without proving a thing.
  EXPECT_NE(report, "");
  EXPECT_EQ(report.find("segredo"), std::string::npos) << report;
}

}  // namespace
}  // namespace updater
