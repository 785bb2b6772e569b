/*
 * Pins down how GatherInputs turns program arguments, typed answers and the files it finds into
 * the package, database, folder and backup names of a run, and which missing item it reports
 * first. A Site holds an in-memory host and the Context that refers to it; a case adds files, sets
 * the arguments in ctx.state, queues the answers in host.input and calls Run. Run gives back the
 * failure text, or "" on success, and the resulting names are then read from ctx.state. What was
 * shown and asked comes from the host's journal through Dialogue. Files and answers have to be in
 * place before Run, since the stage tests and reads them while it runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "failure.h"
#include "fake_host.h"
#include "funcoes.h"
#include "wizard/inputs.h"

namespace updater {
namespace {

using testing::FakeHost;

// Options 2 and 4 refuse to go on without these. The names are relative, so adding them as they
// stand puts them in the host's current folder.
const char* const kMigrationFiles[] = {
    "ScriptAlterandoTodosDominios.sql", "ScriptCriacaoDomains.sql", "ScriptRemovendoIndices.sql",
    "ZuZudu.exe", "IBEScript.exe", "databases.conf"};
// Kept out of the list above because its absence means different things: options 2 and 4 fail
// without it, while option 3 shows a warning and goes on.
constexpr char kPrivilegesScript[] = "ScriptCriaProcedurePrivileges.sql";

// The prompts and offers are written out here in full, so a change of wording in the stage makes
// the Dialogue comparisons fail.
constexpr char kPackagePrompt[] = "Informe o Nome do pacote de instalação zip do Firebird 3!";
constexpr char kDatabasePrompt[] = "Informe o Nome do banco de dados destinado a atualização!";
std::string PackageOffer(const std::string& name) {
  return "O pacote " + name +
         " foi encontrado, caso este não seja o pacote Zip do Firebird 3 favor informar o nome "
         "correto abaixo, caso contrário pressione <ENTER>.";
}
std::string DatabaseOffer(const std::string& name) {
  return "O banco de dados " + name +
         " foi encontrado, caso este não seja o arquivo favor informar o nome correto abaixo, "
         "caso contrário pressione <ENTER>.";
}

/// A site in memory: the program in C:\Kit, started from C:\Kit unless a case moves it.
struct Site {
  FakeHost host;
  // Bound to host by reference. Members are initialised in the order of their declaration, so host
  // has to stay above this line.
  Context ctx{host};

  // Leaves the Firebird 2.1 checks satisfied: the install root is set and its isql.exe exists. A
  // case about those checks replaces InstallRoot before it calls Run.
  Site() {
    ctx.state.AppDir = "C:\\Kit";
    ctx.state.InstallRoot = "C:\\Program Files (x86)\\Firebird";
    host.AddFile("C:\\Program Files (x86)\\Firebird\\Firebird_2_1\\bin\\isql.exe");
    ctx.log.Begin();
  }

  /// Every companion file the stage tests, a package and a database, in the current folder.
  void AddEverything() {
    // These names carry no folder, so a case that wants them elsewhere sets host.cwd before it
    // calls AddEverything.
    for (const char* name : kMigrationFiles) host.AddFile(name);
    host.AddFile(kPrivilegesScript);
    host.AddFile("firebird.conf");
    host.AddFile("Firebird-3.0.zip");
    host.AddFile("BANCO.FDB");
  }

  /// Runs the stage for `option`; "" when it went through, else the failure report.
  std::string Run(int option) {
    // Set on every call, so the option given here replaces whatever the state held. The names a
    // case wants to pass as arguments must already be in ctx.state.
    ctx.state.Option = option;
    try {
      GatherInputs(ctx);
      // Cannot be mistaken for a failure: the expected reports all start with "Exception: ".
      // Anything thrown that is not a Failure leaves Run and fails the test through gtest.
      return "";
    } catch (const Failure& failure) {
      return failure.report();
    }
  }

  /// The console lines and reads, in order ("read line" for each read).
  std::vector<std::string> Dialogue() const {
    // Filters the host's journal, which also records other things, and keeps its order, so that a
    // test can check that an offer comes before its prompt and the prompt before its read.
    std::vector<std::string> out;
    for (const std::string& entry : host.journal) {
      // With 0 as the start position rfind can match at the beginning only, which makes this a
      // prefix test.
      if (entry.rfind("console: ", 0) == 0) {
        // Nine is the length of "console: ". A blank console line therefore comes out as "".
        out.push_back(entry.substr(9));
      } else if (entry == "read line") {
        // The marker is in angle brackets to stand apart from console text in the expected lists.
        out.push_back("<read>");
      }
    }
    return out;
  }
};

// The order of the rows is the order of the checks. A check added to the stage needs its row at
// the matching place, or the passes from there on expect the wrong message.
TEST(GatherInputs, RaisesTheFirstMissingPrerequisiteInOrder) {
  // Option 4 on a site that lacks everything; each row's fix lets the next check be reached.
  struct Row {
    std::string message;
    // Makes this row's check pass and may set up the next failure. Naming fb3.zip.old ends
    // "Arquivo inválido!" but leads to the missing-file message; creating that file then leads to
    // the not-a-zip message, which the switch to fb3.zip ends.
    std::function<void(Site&)> fix;
  };
  const std::vector<Row> rows = {
      {"Arquivo ScriptAlterandoTodosDominios.sql inexistente!",
       [](Site& s) { s.host.AddFile("ScriptAlterandoTodosDominios.sql"); }},
      {"Arquivo ScriptCriacaoDomains.sql inexistente!",
       [](Site& s) { s.host.AddFile("ScriptCriacaoDomains.sql"); }},
      {"Arquivo ScriptRemovendoIndices.sql inexistente!",
       [](Site& s) { s.host.AddFile("ScriptRemovendoIndices.sql"); }},
      {"Arquivo ZuZudu.exe inexistente!", [](Site& s) { s.host.AddFile("ZuZudu.exe"); }},
      {"Arquivo IBEScript.exe inexistente!", [](Site& s) { s.host.AddFile("IBEScript.exe"); }},
      {"Arquivo databases.conf inexistente!", [](Site& s) { s.host.AddFile("databases.conf"); }},
      {"Arquivo ScriptCriaProcedurePrivileges.sql inexistente!",
       [](Site& s) { s.host.AddFile(kPrivilegesScript); }},
      {"Arquivo firebird.conf inexistente!", [](Site& s) { s.host.AddFile("firebird.conf"); }},
      {"Arquivo inválido!", [](Site& s) { s.ctx.state.PackageFile = "fb3.zip.old"; }},
      {"Pacote do Firebird 3 não existe.", [](Site& s) { s.host.AddFile("fb3.zip.old"); }},
      {"O pacote instalador do Firebird 3 deve ser o Zipado! Arquivo informado: fb3.zip.old",
       [](Site& s) { s.ctx.state.PackageFile = "fb3.zip"; s.host.AddFile("fb3.zip"); }},
      {"Arquivo do banco de dados inexistente!",
       [](Site& s) { s.ctx.state.DatabaseName = "D:\\Dados\\BANCO.FDB";
                     s.host.AddFile("D:\\Dados\\BANCO.FDB"); }},
      {"A instalação do Firebird 2.1 não foi encontrada no registro do windows e nos locais "
       "padrão!",
       [](Site& s) { s.ctx.state.InstallRoot = "C:\\Program Files\\Firebird\\"; }},
      {"Arquivo C:\\Program Files\\Firebird\\\\Firebird_2_1\\bin\\isql.exe inexistente!",
       [](Site& s) { s.host.AddFile("C:\\Program Files\\Firebird\\Firebird_2_1\\bin\\isql.exe"); }},
  };
  // Pass n starts from a new site, applies the first n fixes and expects the message of row n.
  // With n = 9 the package is named fb3.zip.old but does not exist, so rows[9], "Pacote do
  // Firebird 3 não existe.", is expected. The bound is inclusive: the last pass has all the fixes
  // and expects success.
  for (std::size_t failing = 0; failing <= rows.size(); ++failing) {
    Site site;
    // Undoes the root set by the constructor, so that the installation check can fail. A root of
    // blanks and tabs has to count as not found, just like an empty one.
    site.ctx.state.InstallRoot = " \t";
    for (std::size_t i = 0; i < failing; ++i) rows[i].fix(site);
    std::string expected = failing < rows.size() ? "Exception: " + rows[failing].message : "";
    EXPECT_EQ(site.Run(4), expected) << "after " << failing << " fixes";
    // Holds for the refused passes and for the successful one: the stage adds no entry to the log.
    EXPECT_TRUE(site.ctx.log.Entries().empty());
    // Reading answers is the one kind of action allowed, so a run refused at this stage has
    // changed nothing on the machine.
    for (const std::string& action : site.host.Actions()) EXPECT_EQ(action, "read line");
  }
}

// Sets that are just enough for an option stand next to the same set with one item taken away or
// blanked. The first kind shows that nothing more is demanded, the second that the item is really
// tested.
TEST(GatherInputs, ChecksWhatEachOptionNeedsAndNothingElse) {
  struct Case {
    int option;
    std::vector<std::string> files;  // in the current folder
    std::string database;            // first argument
    std::string package;             // second argument
    std::string install_root;
    // The whole report as Run returns it, with its "Exception: " prefix; "" means the stage went
    // through.
    std::string expected;
  };
  const std::vector<std::string> kMigration(std::begin(kMigrationFiles), std::end(kMigrationFiles));
  // Takes files by value, so appending to it leaves kMigration as it was for the following rows.
  auto with = [](std::vector<std::string> files, std::vector<std::string> more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
  };
  const Case cases[] = {
      // Option 1: firebird.conf and the package only; no database, any installation folder.
      {1, {"firebird.conf", "fb3.zip"}, "", "fb3.zip", "", ""},
      {1, {"fb3.zip"}, "", "fb3.zip", "", "Exception: Arquivo firebird.conf inexistente!"},
      {1, {"firebird.conf", "fb3.zip"}, "FIREBIRD", "fb3.zip", "", ""},
      // Option 2: neither firebird.conf nor the package.
      {2, with(kMigration, {kPrivilegesScript, "BANCO.FDB"}), "BANCO.FDB", "", "C:\\FB", ""},
      {2, with(kMigration, {kPrivilegesScript, "BANCO.FDB"}), "BANCO.FDB", "", "  ",
       "Exception: A instalação do Firebird 2.1 não foi encontrada no registro do windows e nos "
       "locais padrão!"},
      {2, with(kMigration, {"BANCO.FDB"}), "BANCO.FDB", "", "C:\\FB",
       "Exception: Arquivo ScriptCriaProcedurePrivileges.sql inexistente!"},
      // Option 3: the privileges script (a warning) and the database only.
      {3, {kPrivilegesScript, "BANCO.FDB"}, "BANCO.FDB", "", "", ""},
      {3, {kPrivilegesScript}, "BANCO.FDB", "", "",
       "Exception: Arquivo do banco de dados inexistente!"},
      // Option 4: everything.
      {4, with(kMigration, {kPrivilegesScript, "firebird.conf", "fb3.zip", "BANCO.FDB"}),
       "BANCO.FDB", "fb3.zip", "C:\\FB", ""},
      {4, with(kMigration, {kPrivilegesScript, "fb3.zip", "BANCO.FDB"}), "BANCO.FDB", "fb3.zip",
       "C:\\FB", "Exception: Arquivo firebird.conf inexistente!"},
  };
  for (const Case& c : cases) {
    Site site;
    for (const std::string& file : c.files) site.host.AddFile(file);
    // Present in every case, so the option 2 row with a blank root fails because of the root
    // itself and not because isql.exe is missing.
    site.host.AddFile("C:\\FB\\Firebird_2_1\\bin\\isql.exe");
    site.ctx.state.DatabaseName = c.database;
    site.ctx.state.PackageFile = c.package;
    site.ctx.state.InstallRoot = c.install_root;
    // Spare answers: the rows pass as arguments the names their option needs, and the option 3
    // rows have the script, so no question is expected.
    site.host.input = {"", ""};
    EXPECT_EQ(site.Run(c.option), c.expected)
        << "option " << c.option << ", " << c.files.size() << " files, root '" << c.install_root
        << "'";
  }
}

TEST(GatherInputs, AsksForThePackageAndCompletesItsName) {
  struct Case {
    // When this is not empty there is no search and no completion: "fb3" stays "fb3" even with a
    // zip in the folder. The control-character rows split the literal after the escape, because in
    // "\x013" the digit 3 would be read as part of the escape.
    std::string argument;             // second argument, already trimmed
    std::vector<std::string> files;   // in the current folder
    std::vector<std::string> folders;
    // A std::string, so it can hold a NUL. That row gives the length 13 explicitly (7 for fb3.zip,
    // 1 for the NUL, 5 for the rest), since without it the string would end at fb3.zip, a file
    // that exists, and the row would test nothing.
    std::string typed;
    // Checked for refused rows too. Typing "fb3" with no such file still leaves "fb3.zip", which
    // shows that the name is completed and stored before the file is looked for.
    std::string package;              // PackageFile afterwards
    std::string failure;              // "" when accepted
  };
  // The name is appended in its final form: an argument of D:/fb.3/kit is reported as D:\fb.3\kit.
  const std::string kNotZip =
      "O pacote instalador do Firebird 3 deve ser o Zipado! Arquivo informado: ";
  // Comes before the zip test: fb3.zip.old gets this message while it does not exist and the
  // not-a-zip message once it does.
  const std::string kMissing = "Pacote do Firebird 3 não existe.";
  const Case cases[] = {
      {"", {"Firebird-3.0.zip"}, {}, "", "Firebird-3.0.zip", ""},
      {"", {"Firebird-3.0.zip", "fb3.zip"}, {}, "fb3", "fb3.zip", ""},
      {"", {"Firebird-3.0.zip"}, {}, "fb3", "fb3.zip", kMissing},
      {"", {}, {}, "", "", "Arquivo inválido!"},
      {"", {}, {}, " \t", "", "Arquivo inválido!"},
      {"", {}, {}, "fb3.zip.old", "fb3.zip.old", kMissing},
      {"", {"fb3.zip.old"}, {}, "fb3.zip.old", "fb3.zip.old", kNotZip + "fb3.zip.old"},
      {"", {"Pacote.Zip"}, {}, "Pacote.Zip", "Pacote.Zip", ""},
      {"", {"fb3.ZIPX"}, {}, "fb3.ZIPX", "fb3.ZIPX", kNotZip + "fb3.ZIPX"},
      {"", {"D:\\Pacotes\\fb3.zip"}, {}, "D:\\Pacotes\\fb3", "D:\\Pacotes\\fb3.zip", ""},
      // A typed answer keeps its blanks and is tested with them.
      {"", {"fb3.zip"}, {}, " fb3.zip ", " fb3.zip ", kMissing},
      // A folder found first is not offered, but an empty answer takes its name.
      {"", {"b.zip"}, {"a.zip"}, "", "a.zip", kMissing},
      // The second argument is neither searched for nor completed.
      {"fb3", {"Firebird-3.0.zip"}, {}, "", "fb3", kMissing},
      {"fb3", {"fb3"}, {}, "", "fb3", kNotZip + "fb3"},
      {"D:\\fb.3\\kit", {"D:\\fb.3\\kit"}, {}, "", "D:\\fb.3\\kit", kNotZip + "D:\\fb.3\\kit"},
      {"D:\\Kits\\FB3.ZIP", {"D:\\Kits\\FB3.ZIP"}, {}, "", "D:\\Kits\\FB3.ZIP", ""},
      // Forward slashes, typed or passed, are read as backslashes.
      {"", {"D:\\Pacotes\\fb3.zip"}, {}, "D:/Pacotes/fb3", "D:\\Pacotes\\fb3.zip", ""},
      {"D:/Kits/FB3.ZIP", {"D:\\Kits\\FB3.ZIP"}, {}, "", "D:\\Kits\\FB3.ZIP", ""},
      {"D:/fb.3/kit", {"D:\\fb.3\\kit"}, {}, "", "D:\\fb.3\\kit", kNotZip + "D:\\fb.3\\kit"},
      // A name with a control character names no file, even when the part before it does.
      {"", {"fb3.zip"}, {}, std::string("fb3.zip\0 -i x", 13), std::string("fb3.zip\0 -i x", 13),
       kMissing},
      {"", {"fb3.zip"}, {}, "fb3.zip\x1B", "fb3.zip\x1B", kMissing},
      {"fb\x01" "3.zip", {"fb3.zip"}, {}, "", "fb\x01" "3.zip", kMissing},
      // A path copied from Explorer, typed or passed, is read without its double quotes first.
      {"", {"D:\\Kits\\fb 3.zip"}, {}, "\"D:\\Kits\\fb 3\"", "D:\\Kits\\fb 3.zip", ""},
      {"\"D:\\Kits\\FB3.ZIP\"", {"D:\\Kits\\FB3.ZIP"}, {}, "", "D:\\Kits\\FB3.ZIP", ""},
  };
  for (const Case& c : cases) {
    Site site;
    // Option 1 tests firebird.conf before the package, so without this file all rows would end
    // with that other message.
    site.host.AddFile("firebird.conf");
    for (const std::string& file : c.files) site.host.AddFile(file);
    for (const std::string& folder : c.folders) site.host.AddDir(folder);
    site.ctx.state.PackageFile = c.argument;
    site.host.input = {c.typed};
    std::string expected = c.failure.empty() ? "" : "Exception: " + c.failure;
    EXPECT_EQ(site.Run(1), expected) << "argument '" << c.argument << "' typed '" << c.typed << "'";
    EXPECT_EQ(site.ctx.state.PackageFile, c.package) << "typed '" << c.typed << "'";
  }
}

TEST(GatherInputs, AsksForTheDatabaseAndCompletesItsName) {
  struct Case {
    std::string argument;  // first argument, already trimmed
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string typed;
    // An accepted bare name gets AppDir in front, a refused one does not: "banco" ends as
    // C:\Kit\banco.FDB when the file exists and as banco.FDB when it doesn't. The folder is thus
    // added after the existence test.
    std::string database;  // DatabaseName afterwards
    // A flag is enough here because there is a single refusal message. Unlike the package, the
    // database may have any extension: Dados.Fdb.old and BANCO.GDB are accepted.
    bool accepted;
  };
  const Case cases[] = {
      {"", {"BANCO.FDB"}, {}, "", "C:\\Kit\\BANCO.FDB", true},
      {"", {"BANCO.FDB"}, {}, "  ", "C:\\Kit\\BANCO.FDB", true},
      {"", {"OUTRO.FDB", "banco.FDB"}, {}, "banco", "C:\\Kit\\banco.FDB", true},
      {"", {"OUTRO.FDB"}, {}, "banco", "banco.FDB", false},
      {"", {"banco.fdb"}, {}, "banco.fdb", "C:\\Kit\\banco.fdb", true},
      {"", {"Dados.Fdb.old"}, {}, "Dados.Fdb.old", "C:\\Kit\\Dados.Fdb.old", true},
      {"", {}, {}, "", "", false},
      {"", {"D:\\Dados\\SITE.FDB"}, {}, "D:\\Dados\\SITE", "D:\\Dados\\SITE.FDB", true},
      // A folder found first is not offered; an empty answer takes its name and fails.
      {"", {"b.fdb"}, {"a.fdb"}, "", "a.fdb", false},
      // The first argument is neither searched for nor completed.
      {"D:\\Dados\\BANCO.GDB", {"D:\\Dados\\BANCO.GDB", "BANCO.FDB"}, {}, "",
       "D:\\Dados\\BANCO.GDB", true},
      {"D:\\Dados\\BANCO", {"D:\\Dados\\BANCO.FDB"}, {}, "", "D:\\Dados\\BANCO", false},
      // Forward slashes, typed or passed, are read as backslashes.
      {"", {"D:\\Dados\\SITE.FDB"}, {}, "D:/Dados/SITE", "D:\\Dados\\SITE.FDB", true},
      {"D:/Dados/BANCO.FDB", {"D:\\Dados\\BANCO.FDB"}, {}, "", "D:\\Dados\\BANCO.FDB", true},
      {"//srv/dados/BANCO.FDB", {"\\\\srv\\dados\\BANCO.FDB"}, {}, "",
       "\\\\srv\\dados\\BANCO.FDB", true},
      // A name with a control character names no file, even when the part before it does.
      {"", {"BANCO.FDB"}, {}, std::string("BANCO.FDB\0-i x", 14), std::string("BANCO.FDB\0-i x", 14),
       false},
      {"", {"BANCO.FDB"}, {}, "BANCO.FDB\r", "BANCO.FDB\r", false},
      {"BAN\x1F" "CO.FDB", {"BANCO.FDB"}, {}, "", "BAN\x1F" "CO.FDB", false},
      // A tab is no control character here: the name is simply not there.
      {"", {"BANCO.FDB"}, {}, "BAN\tCO.FDB", "BAN\tCO.FDB", false},
      // A path copied from Explorer comes between double quotes: read without them, first.
      {"", {"D:\\Dados\\SITE.FDB"}, {}, "\"D:\\Dados\\SITE.FDB\"", "D:\\Dados\\SITE.FDB", true},
      {"", {"D:\\Dados\\SITE.FDB"}, {}, " \"D:\\Dados\\SITE\" ", "D:\\Dados\\SITE.FDB", true},
      {"\"D:\\Dados\\BANCO.FDB\"", {"D:\\Dados\\BANCO.FDB"}, {}, "", "D:\\Dados\\BANCO.FDB",
       true},
      // A quote on one side only is part of the name.
      {"", {"BANCO.FDB"}, {}, "\"BANCO.FDB", "\"BANCO.FDB", false},
  };
  for (const Case& c : cases) {
    Site site;
    // Without the script option 3 would stop at its warning first, and that read would use up the
    // one queued answer meant for the database prompt.
    site.host.AddFile(kPrivilegesScript);
    for (const std::string& file : c.files) site.host.AddFile(file);
    for (const std::string& folder : c.folders) site.host.AddDir(folder);
    site.ctx.state.DatabaseName = c.argument;
    site.host.input = {c.typed};
    EXPECT_EQ(site.Run(3), c.accepted ? "" : "Exception: Arquivo do banco de dados inexistente!")
        << "argument '" << c.argument << "' typed '" << c.typed << "'";
    EXPECT_EQ(site.ctx.state.DatabaseName, c.database) << "typed '" << c.typed << "'";
  }
}

// Option 1 serves here because it doesn't test the database but still derives the names, so the
// rows can use paths, and even an empty name, for which no file exists.
TEST(GatherInputs, DerivesTheDatabaseFolderAndTheBackupFile) {
  struct Case {
    std::string app_dir;
    std::string database;  // DatabaseName before the derivation
    std::string database_dir;
    // Changes only for a name without a folder, which gets AppDir and a backslash in front.
    // Dados\BANCO.FDB has a folder and stays relative.
    std::string database_after;
    std::string backup_file;
  };
  const Case cases[] = {
      {"C:\\Kit", "D:\\Dados\\BANCO.FDB", "D:\\Dados", "D:\\Dados\\BANCO.FDB",
       "D:\\Dados\\VG_BACKUP_FILE.FBK"},
      {"C:\\Kit", "banco.FDB", "C:\\Kit", "C:\\Kit\\banco.FDB",
       "C:\\Kit\\VG_BACKUP_FILE.FBK"},
      {"C:\\Kit", "D:\\BANCO.FDB", "D:\\", "D:\\BANCO.FDB",
       "D:\\\\VG_BACKUP_FILE.FBK"},
      {"C:\\Kit", "Dados\\BANCO.FDB", "Dados", "Dados\\BANCO.FDB",
       "Dados\\VG_BACKUP_FILE.FBK"},
      {"C:\\Kit", "FIREBIRD", "C:\\Kit", "C:\\Kit\\FIREBIRD",
       "C:\\Kit\\VG_BACKUP_FILE.FBK"},
      {"C:\\Kit", "", "C:\\Kit", "C:\\Kit\\", "C:\\Kit\\VG_BACKUP_FILE.FBK"},
      {"C:\\Kit", "D:BANCO.FDB", "D:", "D:BANCO.FDB", "D:\\VG_BACKUP_FILE.FBK"},
      {"C:\\Kit", "\\\\srv\\dados\\BANCO.FDB", "\\\\srv\\dados", "\\\\srv\\dados\\BANCO.FDB",
       "\\\\srv\\dados\\VG_BACKUP_FILE.FBK"},
      {"C:\\", "banco.FDB", "C:\\", "C:\\\\banco.FDB", "C:\\\\VG_BACKUP_FILE.FBK"},
      // The root of the current drive: one backslash, not a network path.
      {"C:\\Kit", "\\BANCO.FDB", "\\", "\\BANCO.FDB", "\\VG_BACKUP_FILE.FBK"},
  };
  for (const Case& c : cases) {
    Site site;
    site.host.AddFile("firebird.conf");
    site.host.AddFile("fb3.zip");
    site.ctx.state.AppDir = c.app_dir;
    site.ctx.state.PackageFile = "fb3.zip";
    site.ctx.state.DatabaseName = c.database;
    // An assertion and not an expectation: after a refused run the derived fields mean nothing, so
    // the test ends at the first row that fails.
    ASSERT_EQ(site.Run(1), "") << c.database;
    EXPECT_EQ(site.ctx.state.DatabaseDir, c.database_dir) << c.database;
    EXPECT_EQ(site.ctx.state.DatabaseName, c.database_after) << c.database;
    EXPECT_EQ(site.ctx.state.BackupFile, c.backup_file) << c.database;
    EXPECT_EQ(site.ctx.state.PackageFile, "fb3.zip");
  }
}

TEST(GatherInputs, OffersTheFoundPackageAndDatabaseBeforeEachPrompt) {
  Site site;
  site.AddEverything();
  // Taken in the order of the prompts, package first and then database. An empty answer accepts
  // the name just offered.
  site.host.input = {"", ""};
  ASSERT_EQ(site.Run(4), "");
  EXPECT_EQ(site.Dialogue(),
            (std::vector<std::string>{"", PackageOffer("Firebird-3.0.zip"), "", kPackagePrompt,
                                      "<read>", "", DatabaseOffer("BANCO.FDB"), "",
                                      kDatabasePrompt, "<read>"}));
  // The package keeps its bare name, while the database is made absolute with AppDir.
  EXPECT_EQ(site.ctx.state.PackageFile, "Firebird-3.0.zip");
  EXPECT_EQ(site.ctx.state.DatabaseName, "C:\\Kit\\BANCO.FDB");
}

// The search takes the first match that is neither hidden nor system. If that is a folder there is
// no offer, even with a real zip after it: with the folder a.zip and the file b.zip just the
// prompt appears.
TEST(GatherInputs, OffersOnlyAFileThatTheSearchFoundFirst) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<std::string> hidden_or_system;
    std::vector<std::string> expected_dialogue;
  };
  const Case cases[] = {
      {{}, {}, {}, {"", kPackagePrompt, "<read>"}},
      {{"b.zip"}, {"a.zip"}, {}, {"", kPackagePrompt, "<read>"}},
      {{"c.zip", "d.zip"}, {}, {"a.zip", "b.zip"},
       {"", PackageOffer("c.zip"), "", kPackagePrompt, "<read>"}},
      {{"Z.ZIP", "notes.txt"}, {}, {}, {"", PackageOffer("Z.ZIP"), "", kPackagePrompt, "<read>"}},
  };
  for (const Case& c : cases) {
    Site site;
    site.host.AddFile("firebird.conf");
    for (const std::string& file : c.files) site.host.AddFile(file);
    for (const std::string& folder : c.folders) site.host.AddDir(folder);
    // The two attributes alternate, so each is tested alone: a.zip gets the first and b.zip the
    // second. Both are passed over and c.zip is offered.
    bool hidden = true;
    for (const std::string& file : c.hidden_or_system) {
      site.host.AddFile(file, "", hidden, !hidden);
      hidden = !hidden;
    }
    site.host.input = {"x.zip"};
    // The result is ignored on purpose. No case has an x.zip, so the stage refuses the answer, but
    // by then the dialogue under test is complete.
    site.Run(1);
    EXPECT_EQ(site.Dialogue(), c.expected_dialogue);
  }
}

TEST(GatherInputs, WarnsOnceWithoutTheProceduresScriptInOption3) {
  Site site;
  site.host.AddFile("BANCO.FDB");
  // The first answer goes to the pause after the warning and must be thrown away, the second
  // accepts the offered database. Two reads are expected, so the third is spare.
  site.host.input = {"ignorado", "", ""};
  ASSERT_EQ(site.Run(3), "");
  EXPECT_EQ(site.Dialogue(),
            (std::vector<std::string>{
                "", "*** ATENÇÃO ***",
                "O arquivo ScriptCriaProcedurePrivileges.sql não foi encontrado. Caso este script "
                "já sido executado neste banco pressione <ENTER> para continuar.",
                "", "<read>", "", DatabaseOffer("BANCO.FDB"), "", kDatabasePrompt, "<read>"}));
  // Would name "ignorado" if the answer to the warning were taken for the database name.
  EXPECT_EQ(site.ctx.state.DatabaseName, "C:\\Kit\\BANCO.FDB");

  // The counterpart: with the script there and the database passed as an argument, option 3 has
  // nothing to show or ask, so no answers are queued.
  Site with_script;
  with_script.host.AddFile(kPrivilegesScript);
  with_script.host.AddFile("BANCO.FDB");
  with_script.ctx.state.DatabaseName = "BANCO.FDB";
  ASSERT_EQ(with_script.Run(3), "");
  EXPECT_TRUE(with_script.Dialogue().empty());
}

TEST(GatherInputs, TestsInTheCurrentFolderButTakesTheDatabaseFromAppDir) {
  Site site;
  // Has to come before AddEverything, whose bare names are placed in the current folder.
  site.host.cwd = "D:\\Trabalho";
  site.host.AddDir("D:\\Trabalho");
  site.AddEverything();  // in D:\Trabalho
  site.host.AddFile("D:\\Trabalho\\site.FDB");
  // The empty answer accepts the package. "site" is completed to site.FDB, a different file from
  // the BANCO.FDB on offer, so the typed name has to win over the found one.
  site.host.input = {"", "site"};
  ASSERT_EQ(site.Run(4), "");
  EXPECT_EQ(site.ctx.state.PackageFile, "Firebird-3.0.zip");
  EXPECT_EQ(site.ctx.state.DatabaseDir, "C:\\Kit");
  EXPECT_EQ(site.ctx.state.DatabaseName, "C:\\Kit\\site.FDB");
  EXPECT_EQ(site.ctx.state.BackupFile, "C:\\Kit\\VG_BACKUP_FILE.FBK");

  // The reverse case: the companion files lie next to the program but not in the current folder,
  // and do not count. The database has its full path and exists, so the failure can't come from
  // there.
  Site beside_program_only;
  beside_program_only.host.cwd = "D:\\Trabalho";
  beside_program_only.host.AddDir("D:\\Trabalho");
  for (const char* name : kMigrationFiles) {
    beside_program_only.host.AddFile(std::string("C:\\Kit\\") + name);
  }
  beside_program_only.host.AddFile(std::string("C:\\Kit\\") + kPrivilegesScript);
  beside_program_only.ctx.state.DatabaseName = "C:\\Kit\\BANCO.FDB";
  beside_program_only.host.AddFile("C:\\Kit\\BANCO.FDB");
  // The first name in the order of the checks is reported, though none of the companion files is
  // in the current folder.
  EXPECT_EQ(beside_program_only.Run(2),
            "Exception: Arquivo ScriptAlterandoTodosDominios.sql inexistente!");
}

}  // namespace
}  // namespace updater
