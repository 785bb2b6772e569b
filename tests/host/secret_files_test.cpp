/*
 * Pins down when a file holding secrets leaves the disk. Each test saves lines through a
 * SecretFile bound to one SecretFiles list, then compares the list with what the fake host still
 * holds. A path is expected in the list from its save until its owner is destroyed or DeleteAll
 * runs.
 */
#include "host/secret_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "fake_host.h"
#include "text/text_lines.h"

namespace updater {
namespace {

using Paths = std::vector<std::string>;

struct SecretFilesTest : ::testing::Test {
  testing::FakeHost host;
  // Built from host, so host has to be declared first: members are constructed in declaration
  // order.
  SecretFiles files{host};
  TextLines lines;
  SecretFilesTest() { lines.SetText("create user SYSDBA password 'segredo';"); }
};

TEST_F(SecretFilesTest, AFileIsListedWhileItExistsAndGoneWhenItsOwnerIs) {
  {
    SecretFile file(files, "C:\\Kit\\__temp1.dat");
    EXPECT_TRUE(files.Paths().empty()) << "listed before anything was written";
    file.Save(lines);
    EXPECT_TRUE(host.Exists("C:\\Kit\\__temp1.dat"));
    EXPECT_EQ(files.Paths(), Paths{"C:\\Kit\\__temp1.dat"});
  }
  EXPECT_FALSE(host.Exists("C:\\Kit\\__temp1.dat"));
  EXPECT_TRUE(files.Paths().empty());
}

TEST_F(SecretFilesTest, AFileNeverWrittenIsNotDeleted) {
  // Put on the host without a SecretFile, so the unsaved owner on the next line has no claim to
  // it, although the path is the same.
  host.AddFile("C:\\Kit\\__temp.dat", "a site's own file of that name");
  { SecretFile file(files, "C:\\Kit\\__temp.dat"); }
  EXPECT_TRUE(host.Exists("C:\\Kit\\__temp.dat"));
}

TEST_F(SecretFilesTest, AMovedFileIsDeletedOnceByItsNewOwner) {
  std::optional<SecretFile> kept;
  {
    // A relative name: the fake host resolves it against its current folder, hence the C:\Kit path
    // in the checks.
    SecretFile file(files, "Comando_metadata_original.sql");
    file.Save(lines);
    kept.emplace(std::move(file));
  }
  EXPECT_TRUE(host.Exists("C:\\Kit\\Comando_metadata_original.sql")) << "deleted by the moved-from";
  kept.reset();
  EXPECT_FALSE(host.Exists("C:\\Kit\\Comando_metadata_original.sql"));
  int deletions = 0;
  // Existence cannot reveal a second delete. RemoveFile journals before it looks for the file, so
  // even a failed repeat would be counted.
  for (const std::string& action : host.Actions())
    if (action.rfind("delete: ", 0) == 0) ++deletions;
  EXPECT_EQ(deletions, 1);
}

TEST_F(SecretFilesTest, AWriteThatFailsHalfWayStillLeavesNothing) {
  host.before_write = [this](const std::string& path, const std::string& bytes) {
    host.AddFile(path, bytes.substr(0, 10));  // what reached the disk before the failure
    throw Failure(kFileWriteErrorKind, "disk full");
  };
  try {
    // Unwinding destroys this owner before the handler runs, so the final checks see the cleanup
    // after a save that never returned.
    SecretFile file(files, "C:\\Kit\\__temp.dat");
    file.Save(lines);
    ADD_FAILURE() << "no failure raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), kFileWriteErrorKind);
  }
  EXPECT_FALSE(host.Exists("C:\\Kit\\__temp.dat"));
  EXPECT_TRUE(files.Paths().empty());
}

TEST_F(SecretFilesTest, DeleteAllTakesEveryListedFileAndEmptiesTheList) {
  SecretFile first(files, "C:\\Kit\\__temp1.dat");
  SecretFile second(files, "C:\\Kit\\__conferencia.dat");
  first.Save(lines);
  second.Save(lines);
  // Both owners are still alive here, so the empty list comes from this call and not from their
  // destructors.
  files.DeleteAll();
  EXPECT_FALSE(host.Exists("C:\\Kit\\__temp1.dat"));
  EXPECT_FALSE(host.Exists("C:\\Kit\\__conferencia.dat"));
  EXPECT_TRUE(files.Paths().empty());
}

}  // namespace
}  // namespace updater
