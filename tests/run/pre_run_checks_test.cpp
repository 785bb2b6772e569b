#include "run/pre_run_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "failure.h"
#include "firebird_fake_host.h"
#include "zip_writer.h"

namespace updater {
namespace {

using testing::FirebirdFakeHost;
using testing::MakeZip;
using testing::NoisyBytes;

const std::string kRoot = "C:\\Program Files (x86)\\Firebird";
constexpr std::uint64_t kMegabyte = 1024 * 1024;

const std::string kProbe = "C:\\Migracao\\Updater-teste-de-gravacao.tmp";

// A package whose kit tools lie under `folder` ("" for the top), and a 2 MB library; made once
// for each folder, since deflating it takes a while.
const std::string& Package(const std::string& folder = "") {
  static std::map<std::string, std::string> made;
  std::string& package = made[folder];
  if (package.empty()) {
    package = MakeZip({{folder + "instsvc.exe", "i", false},
                       {folder + "isql.exe", "q", false},
                       {folder + "gbak.exe", "g", false},
                       {"bin/", "", false},
                       {"bin/fbclient.dll", NoisyBytes(2 * kMegabyte - 3)}});
  }
  return package;
}

// A site ready for the run: the program in C:\Migracao, the database in D:\Dados (3 MB), a
// package that unpacks into 2 MB, and Firebird 3 installed as option 1 leaves it (option 2
// needs it; the others do not look).
struct ReadySite {
  FirebirdFakeHost host;
  Context ctx{host};

  ReadySite() {
    host.cwd = "C:\\Migracao";
    host.AddDir("C:\\Migracao");
    host.AddDir(kRoot + "\\Firebird_2_1\\bin");
    host.AddFile(kRoot + "\\Firebird_3_0\\gbak.exe");
    host.AddFile(kRoot + "\\Firebird_3_0\\isql.exe");
    host.model_services = true;
    host.services.Install("FirebirdServerFirebird_3", false);
    host.AddFile("D:\\Dados\\BANCO.FDB", std::string(3 * kMegabyte, 'd'));
    host.AddFile("C:\\Migracao\\fb3.zip", Package());
    RunState& s = ctx.state;
    s.AppDir = "C:\\Migracao";
    s.InstallRoot = kRoot;
    s.DatabaseDir = "D:\\Dados";
    s.DatabaseName = "D:\\Dados\\BANCO.FDB";
    s.BackupFile = "D:\\Dados\\VG_BACKUP_FILE.FBK";
    s.PackageFile = "fb3.zip";
    ctx.log.Begin();
  }

  /// The report of the failure that the checks raise; "" when they pass.
  std::string Check(int option) {
    ctx.state.Option = option;
    try {
      CheckBeforeRun(ctx);
      return "";
    } catch (const Failure& failure) {
      return failure.report();
    }
  }

  /// Nothing was started but a service query, nothing moved, copied, deleted, created or
  /// written but the probe of the folder, which is gone again.
  void ExpectNothingChanged() {
    for (const std::string& action : host.Actions()) {
      const bool looks = action.rfind("open: ", 0) == 0 ||
                         action.rfind("run(0): sc.exe query ", 0) == 0 || action == "wait" ||
                         action == "write: " + kProbe || action == "delete: " + kProbe;
      EXPECT_TRUE(looks) << action;
    }
    EXPECT_FALSE(host.Exists(kProbe));
  }

  /// The command lines started.
  std::vector<std::string> Runs() const {
    std::vector<std::string> runs;
    for (const std::string& action : host.Actions())
      if (action.rfind("run(", 0) == 0) runs.push_back(action);
    return runs;
  }
};

class PreRunChecksTest : public ::testing::Test, public ReadySite {};

TEST_F(PreRunChecksTest, ASiteReadyForTheRunPassesEveryOption) {
  for (int option : {1, 2, 3, 4}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(Check(option), "");
  }
  ExpectNothingChanged();
  // Option 2 alone asks about the Firebird 3 service, and keeps the answer for the run.
  EXPECT_EQ(Runs(), (std::vector<std::string>{
                        "run(0): sc.exe query FirebirdServerFirebird_3 @ C:\\Migracao"}));
  EXPECT_EQ(ctx.findings.services_before.at("FirebirdServerFirebird_3"), ServiceState::Stopped);
  EXPECT_TRUE(host.console.empty());
}

TEST_F(PreRunChecksTest, FilesOfAnEarlierRunStopOptions2And4) {
  // Both, and no journal: a migrated site, whose V3_ file is the live database.
  host.AddFile("D:\\Dados\\BKP_ORIGINAL_BANCO.FDB", "first run's original");
  host.AddFile("D:\\Dados\\V3_BANCO.FDB", "first run's migration");
  const std::string expected =
      "Exception: Este banco de dados já foi migrado: D:\\Dados\\V3_BANCO.FDB é o banco do "
      "Firebird 3 e D:\\Dados\\BKP_ORIGINAL_BANCO.FDB guarda o banco original. Não execute a "
      "migração de novo sobre ele. Nada foi alterado.";
  EXPECT_EQ(Check(2), expected);
  EXPECT_EQ(Check(4), expected);
  EXPECT_EQ(Check(1), "");  // installs only: the database is not touched
  EXPECT_EQ(Check(3), "");
  ExpectNothingChanged();

  // Either one alone is enough; which file is in use, only support can tell. The backups of a
  // second database of the same folder take the same names as the first one's.
  for (const char* name : {"V3_BANCO.FDB", "BKP_ORIGINAL_BANCO.FDB", "VG_BACKUP_FILE.FBK",
                           "BKP_ORIGINAL_VG_BACKUP_FILE.FBK"}) {
    ReadySite site;
    site.host.AddFile(std::string("D:\\Dados\\") + name);
    EXPECT_EQ(site.Check(2),
              "Exception: Arquivos de uma execução anterior deste aplicativo foram encontrados:\r\n"
              "D:\\Dados\\" + std::string(name) + "\r\n"
              "Descubra com o suporte qual arquivo é o banco em uso antes de mover ou renomear "
              "qualquer um deles. Nada foi alterado.");
  }
}

TEST_F(PreRunChecksTest, APackageTheRunCannotUseStopsOptions1And4) {
  struct Case {
    const char* what;
    std::string package;
    std::string report;  // "" when it passes
  };
  const std::string tail = " Nada foi alterado.";
  const Case cases[] = {
      // Damaged or unsafe: the extraction's own message.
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
      // Whole, but not laid out as the run calls the kit's tools.
      {"the kit in one folder, as a zipped folder", Package("Firebird-3.0.11-x64/"),
       "Exception: O pacote não tem o Firebird 3 na raiz (encontrado em \"Firebird-3.0.11-x64/\")." +
           tail},
      {"the kit two folders down", Package("a/b/"),
       "Exception: O pacote não contém instsvc.exe na raiz." + tail},
      {"one tool missing", MakeZip({{"instsvc.exe", "i"}, {"isql.exe", "q"}, {"bin/gbak.exe", "g"}}),
       "Exception: O pacote não contém gbak.exe na raiz." + tail},
      {"tool names in capitals", MakeZip({{"INSTSVC.EXE", "i"}, {"Isql.exe", "q"}, {"GBAK.exe", "g"}}),
       ""},
      {"two spellings of one file",
       MakeZip({{"instsvc.exe", "i"}, {"isql.exe", "q"}, {"gbak.exe", "g"}, {"GBAK.EXE", "g"}}),
       "Exception: O pacote contém entradas que diferem só em maiúsculas e minúsculas: "
       "\"gbak.exe\" e \"GBAK.EXE\"." + tail},
      {"a file and a folder of one name",
       MakeZip({{"instsvc.exe", "i"}, {"isql.exe", "q"}, {"gbak.exe", "g"}, {"plugins", "p"},
                {"Plugins/engine12.dll", "e"}}),
       "Exception: O pacote contém entradas que diferem só em maiúsculas e minúsculas: "
       "\"plugins\" e \"Plugins/\"." + tail},
      {"a folder listed and implied alike", MakeZip({{"instsvc.exe", "i"}, {"isql.exe", "q"},
                                                    {"gbak.exe", "g"}, {"intl/", ""},
                                                    {"intl/fbintl.dll", "f"}}),
       ""},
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

TEST_F(PreRunChecksTest, TooLittleFreeSpaceStopsTheRunNamingTheVolume) {
  struct Case {
    const char* what;
    int option;
    std::uint64_t free_c, free_d;
    std::string report;
  };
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
    site.host.free_space["C:\\"] = c.free_c;
    site.host.free_space["D:\\"] = c.free_d;
    EXPECT_EQ(site.Check(c.option), c.report);
    site.ExpectNothingChanged();
  }
}

TEST_F(PreRunChecksTest, OneVolumeForTheKitAndTheDatabaseMustHoldBoth) {
  ctx.state.DatabaseDir = "C:\\Dados";
  ctx.state.DatabaseName = "C:\\Dados\\BANCO.FDB";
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

TEST_F(PreRunChecksTest, AFolderThatTakesNoFileStopsTheRunBeforeAnyTool) {
  struct Case {
    const char* what;
    std::string current_folder;
    std::string denied;  // the probe that cannot be written
    std::string report;
  };
  const Case cases[] = {
      {"a read-only program folder", "C:\\Migracao", kProbe,
       "Exception: O programa não pode gravar na pasta C:\\Migracao: Acesso negado. Nada foi "
       "alterado."},
      {"started from a read-only folder, where the log goes", "C:\\Leitura",
       "C:\\Leitura\\Updater-teste-de-gravacao.tmp",
       "Exception: O programa não pode gravar na pasta C:\\Leitura: Acesso negado. Nada foi "
       "alterado."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int option : {1, 2, 3, 4}) {
      ReadySite site;
      site.host.AddDir(c.current_folder);
      site.host.cwd = c.current_folder;
      site.host.AddFile(c.current_folder + "\\fb3.zip", Package());
      site.host.DenyWrite(c.denied);
      EXPECT_EQ(site.Check(option), c.report) << "option " << option;
      EXPECT_TRUE(site.Runs().empty()) << "option " << option;
    }
  }
  // Started elsewhere, both folders are tried.
  ReadySite site;
  site.host.AddDir("C:\\Outra");
  site.host.cwd = "C:\\Outra";
  EXPECT_EQ(site.Check(3), "");
  const std::vector<std::string> actions = site.host.Actions();
  for (const std::string& folder : {std::string("C:\\Migracao"), std::string("C:\\Outra")}) {
    const std::string probe = folder + "\\Updater-teste-de-gravacao.tmp";
    EXPECT_NE(std::find(actions.begin(), actions.end(), "write: " + probe), actions.end()) << probe;
    EXPECT_FALSE(site.host.Exists(probe));
  }
}

TEST_F(PreRunChecksTest, Option2StopsWhenFirebird3IsNotInPlaceAndAsksTheServiceLast) {
  const std::string report =
      "Exception: O Firebird 3 não está instalado em " + kRoot +
      "\\Firebird_3_0: use a opção 4, ou a opção 1 antes desta. Nada foi alterado.";
  struct Case {
    const char* what;
    std::function<void(ReadySite&)> arrange;
    bool queried;
  };
  const Case cases[] = {
      {"no gbak.exe in the kit folder",
       [](ReadySite& s) { ASSERT_TRUE(s.host.RemoveFile(kRoot + "\\Firebird_3_0\\gbak.exe")); }, false},
      {"no isql.exe in the kit folder",
       [](ReadySite& s) { ASSERT_TRUE(s.host.RemoveFile(kRoot + "\\Firebird_3_0\\isql.exe")); }, false},
      {"the kit without its service", [](ReadySite& s) { s.host.services.installed.clear(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadySite site;
    c.arrange(site);
    EXPECT_EQ(site.Check(2), report);
    EXPECT_EQ(site.Runs().size(), c.queried ? 1u : 0u);
    EXPECT_EQ(site.Check(4), "");  // installs it itself
  }
}

}  // namespace
}  // namespace updater
