// The in-memory host's folder trees and volume formats, which the tests of the rehearsal's
// clean-up and work folder rely on to fail as Windows does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"

namespace updater {
namespace {

using testing::FakeHost;
using Names = std::vector<std::string>;

/// A rehearsal's work folder beside a database, with a kit inside.
struct Tree {
  // Declared as a plain member so that a test can hold files open or deny deletes after the tree
  // has been built.
  FakeHost host;
  Tree() {
    for (const char* folder :
         {"D:\\Dados", "D:\\Dados\\Ensaio-01", "D:\\Dados\\Ensaio-01\\Firebird_3_0",
          "D:\\Dados\\Ensaio-01\\Firebird_3_0\\intl"})
      host.AddDir(folder);
    // Lies beside the work folder, so a removal that reaches too far shows up as a missing file.
    host.AddFile("D:\\Dados\\BANCO.FDB", "banco");
    // The lengths of the contents matter: the size test adds up 5, 3, 1 and 2 bytes for the files
    // below Ensaio-01.
    host.AddFile("D:\\Dados\\Ensaio-01\\ENSAIO.FBK", "12345");
    host.AddFile("D:\\Dados\\Ensaio-01\\Firebird_3_0\\isql.exe", "123");
    host.AddFile("D:\\Dados\\Ensaio-01\\Firebird_3_0\\intl\\fbintl.conf", "1");
    host.AddFile("D:\\Dados\\Ensaio-01\\Z.txt", "12");
  }
};

TEST(FakeFolderTrees, ARemovalTakesTheFolderWithWhatItHoldsAndNothingBeside) {
  Tree t;
  EXPECT_TRUE(t.host.RemoveFolderTree("D:\\Dados\\Ensaio-01"));
  EXPECT_EQ(t.host.Entries(),
            (Names{"C:\\", "C:\\Kit", "D:\\", "D:\\Dados", "D:\\Dados\\BANCO.FDB"}));
  // One action stands for the whole tree, whatever number of entries went with it.
  EXPECT_EQ(t.host.Actions(), Names{"remove tree: D:\\Dados\\Ensaio-01"});
}

TEST(FakeFolderTrees, ARemovalStopsAtTheFirstEntryThatCannotGo) {
  struct Case {
    const char* what;
    // Runs on a newly built tree just before the removal, so no case inherits another's locks.
    void (*arrange)(FakeHost&);
    std::uint32_t code;
    // Paths relative to the work folder, where the empty string is the folder itself.
    Names left;  // what stays of the work folder
  };
  const std::string work = "D:\\Dados\\Ensaio-01";
  // The order of removal decides what is left. With isql.exe held open, ENSAIO.FBK and intl are
  // already gone, while Z.txt is not reached and stays. A folder that still holds something stays
  // too, so Firebird_3_0 and the work folder remain.
  const std::vector<Case> cases = {
      {"a file held open",
       [](FakeHost& h) { h.HoldOpen("D:\\Dados\\Ensaio-01\\Firebird_3_0\\isql.exe"); },
       32,
       {"", "\\Firebird_3_0", "\\Firebird_3_0\\isql.exe", "\\Z.txt"}},
      {"a file that may not be deleted",
       [](FakeHost& h) { h.DenyDelete("D:\\Dados\\Ensaio-01\\Z.txt"); },
       5,
       {"", "\\Z.txt"}},
      {"the folder itself held open",
       [](FakeHost& h) { h.HoldOpen("D:\\Dados\\Ensaio-01"); },
       32,
       {""}},
  };
  for (const Case& c : cases) {
    Tree t;
    c.arrange(t.host);
    const SystemStatus removed = t.host.RemoveFolderTree(work);
    EXPECT_FALSE(removed) << c.what;
    EXPECT_EQ(removed.code, c.code) << c.what;
    Names left;
    // Keeps the entries that start with the work folder's path and cuts that path off, which makes
    // them comparable with the expected suffixes.
    for (const std::string& entry : t.host.Entries())
      if (entry.rfind(work, 0) == 0) left.push_back(entry.substr(work.size()));
    EXPECT_EQ(left, c.left) << c.what;
  }
}

TEST(FakeFolderTrees, ARemovalOfWhatIsNoFolderFailsAsWindowsDoes) {
  struct Case {
    const char* path;
    // Code 2 is expected when just the last folder is missing, 3 when its parent is missing as
    // well, and 267 when the path names a file.
    std::uint32_t code;
  };
  for (const Case& c : {Case{"D:\\Dados\\Ensaio-02", 2}, Case{"D:\\Nada\\Ensaio-02", 3},
                        Case{"D:\\Dados\\BANCO.FDB", 267}}) {
    Tree t;
    const SystemStatus removed = t.host.RemoveFolderTree(c.path);
    EXPECT_FALSE(removed) << c.path;
    EXPECT_EQ(removed.code, c.code) << c.path;
    EXPECT_TRUE(t.host.Exists("D:\\Dados\\BANCO.FDB")) << c.path;
  }
}

TEST(FakeFolderTrees, FoldersThatMatchAndTheBytesBelowAFolder) {
  Tree t;
  // The lower-case name shows that the pattern ignores case; the log file added next matches the
  // pattern but is no folder, so it must not be listed.
  t.host.AddDir("D:\\Dados\\ensaio-00");
  t.host.AddFile("D:\\Dados\\Ensaio-03.log");
  EXPECT_EQ(t.host.FoldersMatching("D:\\Dados", "Ensaio-*"), (Names{"Ensaio-01", "ensaio-00"}));
  EXPECT_EQ(t.host.FoldersMatching("D:\\", "*"), Names{"Dados"});
  EXPECT_EQ(t.host.FolderSize("D:\\Dados\\Ensaio-01"), 5u + 3u + 1u + 2u);
  // An empty folder has size 0, which differs from the nullopt given for a path that is a file.
  EXPECT_EQ(t.host.FolderSize("D:\\Dados\\ensaio-00"), 0u);
  EXPECT_EQ(t.host.FolderSize("D:\\Dados\\BANCO.FDB"), std::nullopt);
}

TEST(FakeFolderTrees, TheFormatOfAVolumeIsTheLongestListedFolderThatHoldsThePath) {
  FakeHost host;
  // The case of the listed folders differs from that of the paths asked for, so the lookup has to
  // ignore case. C: is not listed and falls back to NTFS.
  host.volume_formats = {{"E:\\", "FAT32"}, {"e:\\Montado", "exFAT"}, {"F:\\", std::nullopt}};
  struct Case {
    const char* path;
    const char* format;  // nullptr: the system cannot tell
  };
  const Case cases[] = {
      {"C:\\Dados\\BANCO.FDB", "NTFS"},    {"E:\\BANCO.FDB", "FAT32"},
      {"E:\\MONTADO\\Ensaio-01", "exFAT"}, {"E:\\Montado", "exFAT"},
      {"E:\\Montados\\x", "FAT32"},        {"F:\\x", nullptr},
  };
  for (const Case& c : cases) {
    // E:\Montados\x must give FAT32: it begins with the letters of e:\Montado, yet that folder
    // does not hold it, so the match has to end at a folder boundary.
    const SystemResult<std::string> format = host.VolumeFormat(c.path);
    if (c.format == nullptr) {
      EXPECT_FALSE(format) << c.path;
      EXPECT_EQ(format.error().code, 21u) << c.path;
    } else {
      ASSERT_TRUE(format) << c.path;
      EXPECT_EQ(*format, c.format) << c.path;
    }
  }
}

}  // namespace
}  // namespace updater
