#include "firebird/pre_run_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure.h"
#include "fake_host.h"
#include "zip_writer.h"

namespace updater {
namespace {

using testing::FakeHost;
using testing::MakeZip;
using testing::NoisyBytes;

const std::string kRoot = "C:\\Program Files (x86)\\Firebird";
constexpr std::uint64_t kMegabyte = 1024 * 1024;

// A site ready for the run: the program in C:\Migracao, the database in D:\Dados (3 MB), a
// package that unpacks into 2 MB.
struct ReadySite {
  // Must stay declared before ctx: members are initialised in the order of declaration, and ctx is
  // built from host.
  FakeHost host;
  Context ctx{host};

  ReadySite() {
    host.cwd = "C:\\Migracao";
    host.AddDir("C:\\Migracao");
    host.AddDir(kRoot + "\\Firebird_2_1\\bin");
    host.AddFile("D:\\Dados\\BANCO.FDB", std::string(3 * kMegabyte, 'd'));
    host.AddFile("C:\\Migracao\\fb3.zip",
                 MakeZip({{"bin/", "", false}, {"bin/fbclient.dll", NoisyBytes(2 * kMegabyte)}}));
    RunState& s = ctx.state;
    s.AppDir = "C:\\Migracao";
    s.InstallRoot = kRoot;
    s.DatabaseDir = "D:\\Dados";
    s.DatabaseName = "\"D:\\Dados\\BANCO.FDB\"";
    s.BackupFile = "\"D:\\Dados\\VG_BACKUP_FILE.FBK\"";
    s.PackageFile = "fb3.zip";
  }

  /// The report of the failure that the checks raise; "" when they pass.
  std::string Check(int option) {
    // The option is the only thing changed here, so one site can be checked for several options in
    // turn. Actions and findings of the earlier calls stay in place.
    ctx.state.Option = option;
    try {
      CheckBeforeRun(ctx);
      return "";
    } catch (const Failure& failure) {
      // Only a Failure becomes text. Any other exception leaves Check and makes the test fail, so
      // it cannot be mistaken for a pass.
      return failure.report();
    }
  }

  /// Nothing was started, moved, copied, deleted, created or written.
  void ExpectNothingChanged() {
    for (const std::string& action : host.Actions()) {
      EXPECT_TRUE(action.rfind("open: ", 0) == 0) << action;
    }
  }
};

// Inheriting ReadySite gives each test its own site, as GoogleTest makes a new fixture object for
// each one, and lets the test bodies use host, ctx and Check directly.
class PreRunChecksTest : public ::testing::Test, public ReadySite {};

TEST_F(PreRunChecksTest, ASiteReadyForTheRunPassesEveryOption) {
  for (int option : {1, 2, 3, 4}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(Check(option), "");
  }
  ExpectNothingChanged();
}

// The leftovers carry the database's own file name behind a prefix: BANCO.FDB gives
// BKP_ORIGINAL_BANCO.FDB and V3_BANCO.FDB. The report lists those found, one on each line and in
// this order.
TEST_F(PreRunChecksTest, FilesOfAnEarlierRunStopOptions2And4) {
  host.AddFile("D:\\Dados\\BKP_ORIGINAL_BANCO.FDB", "first run's original");
  host.AddFile("D:\\Dados\\V3_BANCO.FDB", "first run's migration");
  const std::string expected =
      "Exception: Arquivos de uma execução anterior deste aplicativo foram encontrados:\r\n"
      "D:\\Dados\\BKP_ORIGINAL_BANCO.FDB\r\n"
      "D:\\Dados\\V3_BANCO.FDB\r\n"
      "Mova ou renomeie estes arquivos e execute novamente. Nada foi alterado.";
  EXPECT_EQ(Check(2), expected);
  EXPECT_EQ(Check(4), expected);
  EXPECT_EQ(Check(1), "");  // installs only: the database is not touched
  EXPECT_EQ(Check(3), "");
  ExpectNothingChanged();

  // Either one alone is enough.
  ReadySite site;
  site.host.AddFile("D:\\Dados\\V3_BANCO.FDB");
  EXPECT_EQ(site.Check(2),
            "Exception: Arquivos de uma execução anterior deste aplicativo foram encontrados:\r\n"
            "D:\\Dados\\V3_BANCO.FDB\r\n"
            "Mova ou renomeie estes arquivos e execute novamente. Nada foi alterado.");
}

TEST_F(PreRunChecksTest, ADamagedOrUnsafePackageStopsOptions1And4WithTheExtractionsMessage) {
  struct Case {
    const char* what;
    std::string package;
    std::string report;
  };
  const Case cases[] = {
      {"bad CRC in the last entry",
       MakeZip({{"a.txt", "first", false}, {"b.dll", NoisyBytes(1000), true, 0, 0xFFFF, 1u}}),
       "EZipException: Pacote zip \"fb3.zip\" inválido ou danificado: o CRC-32 da entrada "
       "\"b.dll\" não confere. Nada foi alterado."},
      {"unsafe name", MakeZip({{"../fbclient.dll", "x", true}}),
       "Exception: O pacote contém uma entrada com nome inseguro: ../fbclient.dll Nada foi "
       "alterado."},
      {"cut in half", MakeZip({{"a.txt", "first", false}}).substr(0, 20),
       "EZipException: Pacote zip \"fb3.zip\" inválido ou danificado: o fim do diretório central "
       "não foi encontrado (arquivo truncado ou que não é zip). Nada foi alterado."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadySite site;
    site.host.AddFile("C:\\Migracao\\fb3.zip", c.package);
    EXPECT_EQ(site.Check(1), c.report);
    EXPECT_EQ(site.Check(4), c.report);
    EXPECT_EQ(site.Check(2), "");  // does not install: the package is not read
    site.ExpectNothingChanged();
  }
}

// Each volume is judged on its own, and having exactly the needed space is enough. Sizes in the
// report are whole megabytes rounded down: 2 MB less one byte free reads as 1 MB, so the two
// figures differ even when a single byte is lacking.
TEST_F(PreRunChecksTest, TooLittleFreeSpaceStopsTheRunNamingTheVolume) {
  struct Case {
    const char* what;
    int option;
    std::uint64_t free_c, free_d;
    std::string report;
  };
  // Equals the unpacked size of Package(), not the size of the zip file.
  const std::uint64_t kPackageSize = 2 * kMegabyte;
  const Case cases[] = {
      {"the kit's volume is one byte short", 1, kPackageSize - 1, 0,
       "Exception: Espaço insuficiente em C:\\: são necessários 2 MB e há 1 MB livres. Nada foi "
       "alterado."},
      {"the kit's volume is just enough", 1, kPackageSize, 0, ""},
      {"four times the database", 2, 0, 12 * kMegabyte - 1,
       "Exception: Espaço insuficiente em D:\\: são necessários 12 MB e há 11 MB livres. Nada "
       "foi alterado."},
      {"option 4 needs both", 4, 100 * kMegabyte, 12 * kMegabyte - 1,
       "Exception: Espaço insuficiente em D:\\: são necessários 12 MB e há 11 MB livres. Nada "
       "foi alterado."},
      {"option 3 writes nothing big", 3, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadySite site;
    // Volumes are keyed by their root with the closing backslash, the form in which the report
    // names them. Option 1 passes with 0 bytes on D:, as it needs room only for the kit.
    site.host.free_space["C:\\"] = c.free_c;
    site.host.free_space["D:\\"] = c.free_d;
    EXPECT_EQ(site.Check(c.option), c.report);
    site.ExpectNothingChanged();
  }
}

TEST_F(PreRunChecksTest, OneVolumeForTheKitAndTheDatabaseMustHoldBoth) {
  ctx.state.DatabaseDir = "C:\\Dados";
  ctx.state.DatabaseName = "\"C:\\Dados\\BANCO.FDB\"";
  host.AddFile("C:\\Dados\\BANCO.FDB", std::string(3 * kMegabyte, 'd'));
  host.free_space["C:\\"] = 13 * kMegabyte;  // 2 MB of kit and 12 MB beside the database
  EXPECT_EQ(Check(4),
            "Exception: Espaço insuficiente em C:\\: são necessários 14 MB e há 13 MB livres. "
            "Nada foi alterado.");
  host.free_space["C:\\"] = 14 * kMegabyte;
  EXPECT_EQ(Check(4), "");
  // A volume the system cannot tell about is left to the run.
  host.free_space["C:\\"] = std::nullopt;
  EXPECT_EQ(Check(4), "");
}

}  // namespace
}  // namespace updater
