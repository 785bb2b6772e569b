#include "firebird/gbak_output.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gbak_fixtures.h"

namespace updater {
namespace {

using testing::GbakFixture;
using testing::WithCrLf;

using Tables = std::vector<std::pair<std::string, std::uint64_t>>;
using Names = std::vector<std::string>;

// Reads `text` in chunks of `size` bytes, as the runner hands them over.
GbakOutput ReadInChunks(const std::string& text, std::size_t size) {
  GbakOutput output;
  for (std::size_t at = 0; at < text.size(); at += size) output.Feed(text.substr(at, size));
  output.Finish();
  return output;
}

Tables TablesOf(const GbakOutput& output) {
  Tables tables;
  for (const TableCount& t : output.tables()) tables.emplace_back(t.name, t.records);
  return tables;
}

// 255 is the runner's chunk; 1 cuts every line everywhere; 7 and 64 fall inside "\r\n", inside
// the prefix "gbak:" and inside the numbers of the record counts.
constexpr std::size_t kChunkSizes[] = {255, 1, 7, 64, 100000};

TEST(GbakOutput, ReadsABackupWhateverTheChunksAndLineEnds) {
  for (const std::string& text : {GbakFixture("backup_verbose.txt"),
                                  WithCrLf(GbakFixture("backup_verbose.txt"))}) {
    for (std::size_t size : kChunkSizes) {
      SCOPED_TRACE("chunks of " + std::to_string(size));
      const GbakOutput output = ReadInChunks(text, size);
      // The large table's progress lines come before its total; the empty table counts 0.
      EXPECT_EQ(TablesOf(output),
                (Tables{{"Tabela Grande", 25000}, {"VAZIA", 0}, {"CIDADE", 2}}));
      EXPECT_EQ(output.TotalRecords(), 25002u);
      EXPECT_EQ(output.indices(), (Names{"IX_GRANDE_V", "RDB$PRIMARY1", "IX_CIDADE_NOME"}));
      EXPECT_TRUE(output.inactive_indices().empty());
    }
  }
}

TEST(GbakOutput, ReadsARestoreThatLeavesTheEmptyTableOut) {
  for (std::size_t size : kChunkSizes) {
    SCOPED_TRACE("chunks of " + std::to_string(size));
    const GbakOutput output = ReadInChunks(WithCrLf(GbakFixture("restore_verbose.txt")), size);
    EXPECT_EQ(TablesOf(output), (Tables{{"Tabela Grande", 25000}, {"CIDADE", 2}}));
    EXPECT_EQ(output.RecordsOf("VAZIA"), 0u);
    EXPECT_EQ(output.indices(), (Names{"IX_GRANDE_V", "RDB$PRIMARY1", "IX_CIDADE_NOME"}));
    EXPECT_TRUE(output.HasIndex("RDB$PRIMARY1"));
    // "activating and creating deferred index" is not a second listing of the index.
    EXPECT_TRUE(output.inactive_indices().empty());
  }
}

TEST(GbakOutput, ReportsTheIndicesARestoreCouldNotActivate) {
  for (std::size_t size : kChunkSizes) {
    SCOPED_TRACE("chunks of " + std::to_string(size));
    const GbakOutput output = ReadInChunks(GbakFixture("restore_index_not_activated.txt"), size);
    EXPECT_EQ(output.inactive_indices(), (Names{"TEST_1_UNQ", ""}));
    EXPECT_EQ(TablesOf(output), (Tables{{"TEST_2", 1}, {"TEST_1", 3}}));
  }
  // The wording of older kits, which name the index and the reason on their own lines.
  const GbakOutput older = ReadInChunks(
      "gbak:    activating and creating deferred index IX_NOME\r\n"
      "gbak:Index \"IX_NOME\" failed to activate because:\r\n"
      "gbak:  The unique index has duplicate values or NULLs.\r\n",
      255);
  EXPECT_EQ(older.inactive_indices(), (Names{"IX_NOME"}));
}

TEST(GbakOutput, IgnoresWhatIsNotAListingOfGbak) {
  const GbakOutput output = ReadInChunks(
      "writing data for table NOT_GBAK\r\n"           // no prefix: another tool's text
      "gbak:    writing data for table T1\r\n"
      "gbak:12a records written\r\n"                  // not a number
      "gbak: ERROR:Unable to complete network request to host \"127.0.0.1\".\r\n"
      "gbak:3 records written",                       // the last line has no line end
      255);
  EXPECT_EQ(TablesOf(output), (Tables{{"T1", 3}}));
  EXPECT_TRUE(output.indices().empty());
  EXPECT_TRUE(ReadInChunks("", 255).tables().empty());
}

}  // namespace
}  // namespace updater
