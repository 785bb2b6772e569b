/*
 * Pins the text rules for Windows paths: splitting into folder and name, joining again, taking the
 * extension, finding control characters and turning slashes. The tables work on strings alone and
 * need no files or folders to exist.
 */
#include "host/path_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace updater::paths {
namespace {

// The backslash before the name is dropped from the folder, except where it belongs to a root:
// C:\Dados\BANCO.FDB gives C:\Dados, but C:\BANCO.FDB gives C:\. A colon also ends the folder
// part, so C:BANCO.FDB splits after it. A path ending in a backslash has an empty name.
TEST(PathParts, FolderAndFileNameParts) {
  struct Case {
    const char* path;
    const char* folder;
    const char* file;
  };
  const Case cases[] = {
      {"C:\\Dados\\BANCO.FDB", "C:\\Dados", "BANCO.FDB"},
      {"C:\\BANCO.FDB", "C:\\", "BANCO.FDB"},
      {"C:\\\\BANCO.FDB", "C:\\\\", "BANCO.FDB"},
      {"Dados\\BANCO.FDB", "Dados", "BANCO.FDB"},
      {"BANCO.FDB", "", "BANCO.FDB"},
      {"C:BANCO.FDB", "C:", "BANCO.FDB"},
      {"\\BANCO.FDB", "\\", "BANCO.FDB"},
      {"C:\\Kit\\", "C:\\Kit", ""},
      {"C:\\Program Files (x86)\\Firebird\\V3.FDB", "C:\\Program Files (x86)\\Firebird", "V3.FDB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNamePart(c.path), c.file) << c.path;
  }
}

TEST(PathParts, InFolderJoinsWithOneBackslashExceptAfterTheCurrentDrivesRoot) {
  struct Case {
    const char* folder;
    const char* joined;
  };
  const Case cases[] = {
      {"C:\\Dados", "C:\\Dados\\V3_BANCO.FDB"},
      {"C:\\", "C:\\\\V3_BANCO.FDB"},  // a drive root keeps its doubled backslash
      {"\\", "\\V3_BANCO.FDB"},        // not \\V3_BANCO.FDB, a server's name
      {"\\\\srv\\dados", "\\\\srv\\dados\\V3_BANCO.FDB"},
      {"Dados", "Dados\\V3_BANCO.FDB"},
      {"C:", "C:\\V3_BANCO.FDB"},
  };
  for (const Case& c : cases) EXPECT_EQ(InFolderAsWritten(c.folder, "V3_BANCO.FDB"), c.joined) << c.folder;
}

// The two joins differ only for a drive root: FileIn gives C:\Updater.ini and InFolderAsWritten
// gives C:\\Updater.ini. Swapping one for the other changes the text that callers see.
TEST(PathParts, FileInTakesOneBackslashAfterADriveRootWhereInFolderKeepsTwo) {
  struct Case {
    const char* folder;
    const char* file_in;
    const char* in_folder;
  };
  const Case cases[] = {
      {"C:\\Migracao", "C:\\Migracao\\Updater.ini", "C:\\Migracao\\Updater.ini"},
      {"C:\\", "C:\\Updater.ini", "C:\\\\Updater.ini"},
      {"\\\\srv\\app", "\\\\srv\\app\\Updater.ini", "\\\\srv\\app\\Updater.ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileIn(c.folder, "Updater.ini"), c.file_in) << c.folder;
    EXPECT_EQ(InFolderAsWritten(c.folder, "Updater.ini"), c.in_folder) << c.folder;
  }
}

TEST(PathParts, FileExtensionIsTheTextFromADotInTheLastName) {
  struct Case {
    const char* path;
    const char* extension;
  };
  // Only the last dot counts, and only after the last backslash or colon: a.tar.gz gives .gz,
  // while the dot in the folder a.b is ignored.
  const Case cases[] = {
      {"fb3.zip", ".zip"}, {"C:\\a.b\\fb3", ""}, {"C:.zip", ".zip"}, {"a.tar.gz", ".gz"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
  // The explicit length of 6 keeps the zero byte and the b behind it; a plain literal would end at
  // the zero.
  EXPECT_TRUE(HoldsControlCharacter(std::string("C:\\a\0b", 6)));
  EXPECT_TRUE(HoldsControlCharacter("C:\\a\nb"));
  // A tab is not counted as a control character here, nor are bytes above 7F.
  EXPECT_FALSE(HoldsControlCharacter("C:\\a\tb \xC3\xA7"));
}

TEST(PathParts, WithBackslashesReadsSlashesAsWindowsDoes) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"D:/Dados/BANCO.FDB", "D:\\Dados\\BANCO.FDB"},
      {"D:\\Dados/BANCO.FDB", "D:\\Dados\\BANCO.FDB"},
      {"//srv/dados/BANCO.FDB", "\\\\srv\\dados\\BANCO.FDB"},
      {"BANCO.FDB", "BANCO.FDB"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithBackslashes(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace updater::paths
