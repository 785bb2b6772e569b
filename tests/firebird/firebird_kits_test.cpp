/*
 * Compares the command lines built for the Firebird tools, and the folders they are found in, with
 * literal text. Each builder takes the install root and, where it matters, the kit, which decides
 * the folder, the port and the options; Flatten then joins the resulting CommandLine into one
 * string, so quoting is checked along with the arguments. Nothing is started, so a changed switch
 * shows up here before a real gbak or isql sees it.
 */
#include "firebird/firebird_kits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater::kits {
namespace {

// Holds blanks and parentheses, so the tool's path has to be quoted in every command built on it.
// Unlike the registry's form it has no backslash at its end.
const std::string kRoot = R"(C:\Program Files (x86)\Firebird)";
// The builders add a backslash of their own without looking for this one, which is why the
// expected paths hold two in a row before the kit's folder.
const std::string kRegistryRoot = R"(C:\Program Files\Firebird\)";  // as the registry gives it
// Has no blank and is quoted in the commands all the same. The script after -i is treated
// differently: it gets quotes when its path holds a blank, as in "D:\Suporte Técnico\__temp.dat",
// and stays bare otherwise.
const std::string kDatabase = R"(C:\Dados\BANCO.FDB)";
const std::string kV3Database = R"(C:\Dados\V3_BANCO.FDB)";
const std::string kBackup = R"(C:\Dados\VG_BACKUP_FILE.FBK)";
const std::string kPassword = "masterkey";

// Holds the finished command, so all the builders have run by the time the first row is compared.
struct Case {
  const char* what;
  CommandLine built;
  std::string expected;  // as the host flattens it for the system
};

// The 3.0 restore adds -fix_fss_d for the values and -fix_fss_m for the metadata, both ISO8859_1
// unless the caller says otherwise. RestoreCharset::None drops the one switch it stands for:
// Win1252 with None leaves "-fix_fss_d WIN1252" alone. The 2.1 restore has neither. Through the
// server, isql goes to port 3052 for 2.1 and 3053 for 3.0; the local form names no host and passes
// no password.
TEST(FirebirdKits, CommandLinesAreTheToolsArgumentForms) {
  // In the instsvc rows, 1.5 and 2.1 install with -s and -g and 3.0 with neither. The name after
  // -n has to agree with the names given to sc.exe: Firebird_3 becomes FirebirdServerFirebird_3.
  // The 1.5 kit passes no -n. An empty root is not refused; it gives a path that starts with a
  // backslash, which Windows resolves from the root of the current drive.
  const std::vector<Case> cases = {
      {"backup on 2.1", BackupCommand(kRoot, kPassword, kDatabase, kBackup),
       R"("C:\Program Files (x86)\Firebird\Firebird_2_1\bin\gbak.exe" -b -g -v -user SYSDBA -pas masterkey "C:\Dados\BANCO.FDB" "C:\Dados\VG_BACKUP_FILE.FBK")"},
      {"restore on 2.1", RestoreCommand(kRoot, Kit::Firebird21, kPassword, kBackup, kDatabase),
       R"("C:\Program Files (x86)\Firebird\Firebird_2_1\bin\gbak.exe" -c -v -user SYSDBA -pas masterkey "C:\Dados\VG_BACKUP_FILE.FBK" "C:\Dados\BANCO.FDB")"},
      {"restore on 3.0", RestoreCommand(kRoot, Kit::Firebird30, kPassword, kBackup, kV3Database),
       R"("C:\Program Files (x86)\Firebird\Firebird_3_0\gbak.exe" -c -v -fix_fss_d ISO8859_1 -fix_fss_m ISO8859_1 -user SYSDBA -pas masterkey "C:\Dados\VG_BACKUP_FILE.FBK" "C:\Dados\V3_BANCO.FDB")"},
      {"restore on 3.0 of texts already UTF-8",
       RestoreCommand(kRoot, Kit::Firebird30, kPassword, kBackup, kV3Database,
                      RestoreCharset::None, RestoreCharset::None),
       R"("C:\Program Files (x86)\Firebird\Firebird_3_0\gbak.exe" -c -v -user SYSDBA -pas masterkey "C:\Dados\VG_BACKUP_FILE.FBK" "C:\Dados\V3_BANCO.FDB")"},
      {"restore on 3.0 of values in WIN1252, metadata already UTF-8",
       RestoreCommand(kRoot, Kit::Firebird30, kPassword, kBackup, kV3Database,
                      RestoreCharset::Win1252, RestoreCharset::None),
       R"("C:\Program Files (x86)\Firebird\Firebird_3_0\gbak.exe" -c -v -fix_fss_d WIN1252 -user SYSDBA -pas masterkey "C:\Dados\VG_BACKUP_FILE.FBK" "C:\Dados\V3_BANCO.FDB")"},
      {"the look at the texts through 2.1",
       IsqlLookCommand(kRoot, Kit::Firebird21, R"(C:\Program Files\Migracao\__textos.dat)"),
       R"("C:\Program Files (x86)\Firebird\Firebird_2_1\bin\isql.exe" -q -m -nodbtriggers -i "C:\Program Files\Migracao\__textos.dat")"},
      {"isql through 2.1",
       IsqlServerCommand(kRoot, Kit::Firebird21, kDatabase, kPassword, "ScriptRemovendoIndices.sql"),
       R"("C:\Program Files (x86)\Firebird\Firebird_2_1\bin\isql.exe" 127.0.0.1/3052:"C:\Dados\BANCO.FDB" -u SYSDBA -p masterkey -i ScriptRemovendoIndices.sql)"},
      {"isql through 3.0",
       IsqlServerCommand(kRoot, Kit::Firebird30, kV3Database, "0123abcd", R"(C:\Migracao\__temp.dat)"),
       R"("C:\Program Files (x86)\Firebird\Firebird_3_0\isql.exe" 127.0.0.1/3053:"C:\Dados\V3_BANCO.FDB" -u SYSDBA -p 0123abcd -i C:\Migracao\__temp.dat)"},
      {"isql local on employee", IsqlLocalCommand(kRoot, CommandArgument::Word("employee"), R"(C:\Migracao\__temp1.dat)"),
       R"("C:\Program Files (x86)\Firebird\Firebird_3_0\isql.exe" -user SYSDBA employee -i C:\Migracao\__temp1.dat)"},
      {"isql with the script in a folder with a blank",
       IsqlLocalCommand(kRoot, CommandArgument::Quoted(kV3Database),
                        R"(C:\Program Files\Migracao\__temp1.dat)"),
       R"("C:\Program Files (x86)\Firebird\Firebird_3_0\isql.exe" -user SYSDBA "C:\Dados\V3_BANCO.FDB" -i "C:\Program Files\Migracao\__temp1.dat")"},
      {"isql through 3.0 with the script in a folder with a blank",
       IsqlServerCommand(kRoot, Kit::Firebird30, kV3Database, "0123abcd", R"(D:\Suporte Técnico\__temp.dat)"),
       R"("C:\Program Files (x86)\Firebird\Firebird_3_0\isql.exe" 127.0.0.1/3053:"C:\Dados\V3_BANCO.FDB" -u SYSDBA -p 0123abcd -i "D:\Suporte Técnico\__temp.dat")"},
      {"instsvc 1.5", InstallServiceCommand(kRoot, Kit::Firebird15),
       R"("C:\Program Files (x86)\Firebird\Firebird_1_5\bin\instsvc.exe" i -s -a -g)"},
      {"instsvc 2.1", InstallServiceCommand(kRoot, Kit::Firebird21),
       R"("C:\Program Files (x86)\Firebird\Firebird_2_1\bin\instsvc.exe" i -s -a -g -n Firebird_2_1)"},
      {"instsvc 3.0", InstallServiceCommand(kRoot, Kit::Firebird30),
       R"("C:\Program Files (x86)\Firebird\Firebird_3_0\instsvc.exe" i -a -n Firebird_3)"},
      {"sc stop", ServiceCommand(ServiceAction::Stop, kGuardianFirebird21),
       "sc.exe stop FirebirdGuardianFirebird_2_1"},
      {"sc start", ServiceCommand(ServiceAction::Start, kServerFirebird3),
       "sc.exe start FirebirdServerFirebird_3"},
      {"sc delete", ServiceCommand(ServiceAction::Delete, kServerDefaultInstance),
       "sc.exe delete FirebirdServerDefaultInstance"},
      {"sc query", ServiceCommand(ServiceAction::Query, kServerFirebird3),
       "sc.exe query FirebirdServerFirebird_3"},
      {"isql on a login-check script in a folder with a blank",
       IsqlScriptCommand(kRoot, "D:\\Suporte Técnico\\__conferencia.dat"),
       R"("C:\Program Files (x86)\Firebird\Firebird_3_0\isql.exe" -q -m -i "D:\Suporte Técnico\__conferencia.dat")"},
      {"registry root keeps its backslash", BackupCommand(kRegistryRoot, kPassword, kDatabase, kBackup),
       R"("C:\Program Files\Firebird\\Firebird_2_1\bin\gbak.exe" -b -g -v -user SYSDBA -pas masterkey "C:\Dados\BANCO.FDB" "C:\Dados\VG_BACKUP_FILE.FBK")"},
      {"registry root, 3.0 tool", InstallServiceCommand(kRegistryRoot, Kit::Firebird30),
       R"("C:\Program Files\Firebird\\Firebird_3_0\instsvc.exe" i -a -n Firebird_3)"},
      {"empty root", InstallServiceCommand("", Kit::Firebird30),
       R"("\Firebird_3_0\instsvc.exe" i -a -n Firebird_3)"},
      {"empty root, 1.5 tool", InstallServiceCommand("", Kit::Firebird15),
       R"("\Firebird_1_5\bin\instsvc.exe" i -s -a -g)"},
  };
  // A mismatch does not end the loop, so one run shows all the rows that differ, each under its
  // label.
  for (const Case& c : cases) EXPECT_EQ(Flatten(c.built), c.expected) << c.what;
}

// KitRoot ends without a backslash and ToolFolder with one, so a tool's file name can be put
// straight after the latter. ToolFolder is also where the layouts part: 2.1 keeps its tools in
// bin, 3.0 in the kit's root.
TEST(FirebirdKits, FoldersOfTheKits) {
  struct Folder {
    const char* what;
    std::string built;
    std::string expected;
  };
  // The registry root keeps its doubled backslash here as well, so these folders agree with the
  // paths in the command lines above. Windows reads the pair as a single separator.
  const std::vector<Folder> cases = {
      {"1.5 root", KitRoot(kRoot, Kit::Firebird15), R"(C:\Program Files (x86)\Firebird\Firebird_1_5)"},
      {"3.0 root", KitRoot(kRoot, Kit::Firebird30), R"(C:\Program Files (x86)\Firebird\Firebird_3_0)"},
      {"2.1 tools", ToolFolder(kRoot, Kit::Firebird21), R"(C:\Program Files (x86)\Firebird\Firebird_2_1\bin\)"},
      {"3.0 tools", ToolFolder(kRoot, Kit::Firebird30), R"(C:\Program Files (x86)\Firebird\Firebird_3_0\)"},
      {"registry root", KitRoot(kRegistryRoot, Kit::Firebird21), R"(C:\Program Files\Firebird\\Firebird_2_1)"},
      {"empty root", KitRoot("", Kit::Firebird15), R"(\Firebird_1_5)"},
      {"empty root tools", ToolFolder("", Kit::Firebird30), R"(\Firebird_3_0\)"},
  };
  for (const Folder& c : cases) EXPECT_EQ(c.built, c.expected) << c.what;
}

}  // namespace
}  // namespace updater::kits
