// The inputs stage: between the notices and the run. It tests the companion files, asks for the
// Firebird 3 package and the database when the command line did not name them, and derives the
// database folder, the backup file and the full database path. It changes nothing on the
// machine and writes nothing to the run log: everything it shows goes to the console.
//
// Steps, in order, and the options that run them:
//   A  tools, migration scripts and the  options 2, 4
//      databases.conf template
//   B  privileges procedures script     options 2, 4 (required), 3 (a warning only)
//   C  firebird.conf and the package    options 1, 4
//   D  the database                     options 2, 3, 4
//   E  the installation folder and      options 2, 4
//      its 2.1 isql
//   F  derived paths                    every option
//
// File names without a folder, and both wildcard searches, refer to the current folder. The
// package and the database are taken as Windows reads paths ("/" as "\"), without the double
// quotes around a path that Explorer copies, and a name that holds a control character is a file
// that does not exist.

#include "wizard/inputs.h"

#include <functional>
#include <string>
#include <vector>

#include "failure.h"
#include "firebird/firebird_kits.h"
#include "firebird/option.h"
#include "run_context.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "program_files.h"
#include "text/ascii_case.h"
#include "text/trim.h"

namespace updater {
namespace {

struct CompanionFile {
  const char* name;
  const char* missing_message;
};

// Step A, tested in this order.
constexpr CompanionFile kMigrationFiles[] = {
    {"ScriptAlterandoTodosDominios.sql", "Arquivo ScriptAlterandoTodosDominios.sql inexistente!"},
    {"ScriptCriacaoDomains.sql", "Arquivo ScriptCriacaoDomains.sql inexistente!"},
    {"ScriptRemovendoIndices.sql", "Arquivo ScriptRemovendoIndices.sql inexistente!"},
    {"ZuZudu.exe", "Arquivo ZuZudu.exe inexistente!"},
    {"IBEScript.exe", "Arquivo IBEScript.exe inexistente!"},
    // The alias template the run installs near its end: missing, it would stop the run only
    // after the whole conversion.
    {"databases.conf", "Arquivo databases.conf inexistente!"},
};

// Step B.
constexpr CompanionFile kPrivilegesScript = {
    "ScriptCriaProcedurePrivileges.sql", "Arquivo ScriptCriaProcedurePrivileges.sql inexistente!"};
constexpr const char kPrivilegesWarningTitle[] = "*** ATENÇÃO ***";
constexpr const char kPrivilegesWarning[] =
    "O arquivo ScriptCriaProcedurePrivileges.sql não foi encontrado. Caso este script já sido "
    "executado neste banco pressione <ENTER> para continuar.";

// Step C.
constexpr CompanionFile kFirebirdConf = {"firebird.conf", "Arquivo firebird.conf inexistente!"};
constexpr const char kPackagePattern[] = "*.zip";
constexpr const char kPackageOfferBefore[] = "O pacote ";
constexpr const char kPackageOfferAfter[] =
    " foi encontrado, caso este não seja o pacote Zip do Firebird 3 favor informar o nome "
    "correto abaixo, caso contrário pressione <ENTER>.";
constexpr const char kPackagePrompt[] = "Informe o Nome do pacote de instalação zip do Firebird 3!";
constexpr const char kPackageBlank[] = "Arquivo inválido!";
constexpr const char kPackageMissing[] = "Pacote do Firebird 3 não existe.";
constexpr const char kPackageNotZip[] =
    "O pacote instalador do Firebird 3 deve ser o Zipado! Arquivo informado: ";

// Step D.
constexpr const char kDatabasePattern[] = "*.fdb";
constexpr const char kDatabaseOfferBefore[] = "O banco de dados ";
constexpr const char kDatabaseOfferAfter[] =
    " foi encontrado, caso este não seja o arquivo favor informar o nome correto abaixo, caso "
    "contrário pressione <ENTER>.";
constexpr const char kDatabasePrompt[] = "Informe o Nome do banco de dados destinado a atualização!";
constexpr const char kDatabaseMissing[] = "Arquivo do banco de dados inexistente!";

// Step E.
constexpr const char kInstallRootMissing[] =
    "A instalação do Firebird 2.1 não foi encontrada no registro do windows e nos locais padrão!";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

/// A file that exists under a name that the tools' command lines can carry whole.
bool IsUsableFile(Host& host, const std::string& path) {
  return !paths::HoldsControlCharacter(path) && host.FileExists(path);
}

void RequireFile(Host& host, const CompanionFile& file) {
  if (!host.FileExists(file.name)) throw Failure::Base(file.missing_message);
}

/// What the technician typed at a prompt, and the first entry of the current folder that the
/// search found for it (without folder; "" when none), which a blank line takes.
struct Answer {
  std::string typed;
  std::string found;
};

/// Looks for the first entry of the current folder that matches `pattern` and, when it is a
/// file, offers it; then asks for a name.
Answer AskWithOffer(Context& ctx, const char* pattern, const char* offer_before,
                    const char* offer_after, const char* prompt) {
  Host& host = ctx.host;
  host.WriteLine("");
  Answer answer;
  answer.found = host.FindFirstMatch(pattern).value_or(std::string());
  if (!answer.found.empty() && host.FileExists(answer.found)) {
    host.WriteLine(offer_before + answer.found + offer_after);
    host.WriteLine("");
  }
  host.WriteLine(prompt);
  answer.typed = host.ReadLine();
  return answer;
}

void CheckPrivilegesScript(Context& ctx) {
  Host& host = ctx.host;
  if (host.FileExists(kPrivilegesScript.name)) return;
  // A migration cannot do without it; a configuration alone warns and goes on.
  if (ChosenOption(ctx.state).MigratesDatabase()) {
    throw Failure::Base(kPrivilegesScript.missing_message);
  }
  host.WriteLine("");
  host.WriteLine(kPrivilegesWarningTitle);
  host.WriteLine(kPrivilegesWarning);
  host.WriteLine("");
  host.ReadLine();
}

void CheckPackage(Context& ctx) {
  Host& host = ctx.host;
  RunState& state = ctx.state;
  state.PackageFile = paths::WithoutEnclosingQuotes(state.PackageFile);
  if (IsBlank(state.PackageFile)) {
    const Answer answer =
        AskWithOffer(ctx, kPackagePattern, kPackageOfferBefore, kPackageOfferAfter, kPackagePrompt);
    state.PackageFile = paths::WithoutEnclosingQuotes(answer.typed);
    if (IsBlank(state.PackageFile)) state.PackageFile = answer.found;
    if (IsBlank(state.PackageFile)) throw Failure::Base(kPackageBlank);
    if (!Contains(UpperAscii(state.PackageFile), ".ZIP")) state.PackageFile += ".zip";
  }
  state.PackageFile = paths::WithBackslashes(state.PackageFile);
  if (!IsUsableFile(host, state.PackageFile)) throw Failure::Base(kPackageMissing);
  if (UpperAscii(paths::FileExtension(state.PackageFile)) != ".ZIP") {
    throw Failure::Base(kPackageNotZip + state.PackageFile);
  }
}

void CheckDatabase(Context& ctx) {
  RunState& state = ctx.state;
  state.DatabaseName = paths::WithoutEnclosingQuotes(state.DatabaseName);
  if (IsBlank(state.DatabaseName)) {
    const Answer answer = AskWithOffer(ctx, kDatabasePattern, kDatabaseOfferBefore,
                                       kDatabaseOfferAfter, kDatabasePrompt);
    state.DatabaseName = paths::WithoutEnclosingQuotes(answer.typed);
    if (IsBlank(state.DatabaseName)) {
      state.DatabaseName = answer.found;
    } else if (!Contains(UpperAscii(state.DatabaseName), ".FDB")) {
      state.DatabaseName += ".FDB";
    }
  }
  state.DatabaseName = paths::WithBackslashes(state.DatabaseName);
  if (IsBlank(state.DatabaseName) || !IsUsableFile(ctx.host, state.DatabaseName)) {
    throw Failure::Base(kDatabaseMissing);
  }
}

void CheckInstallRoot(Context& ctx) {
  if (IsBlank(ctx.state.InstallRoot)) throw Failure::Base(kInstallRootMissing);
}

/// The 2.1 kit's isql, which looks at the database before anything changes.
void CheckLegacyIsql(Context& ctx) {
  const std::string isql = kits::IsqlPath(ctx.state.InstallRoot, kits::Kit::Firebird21);
  if (!ctx.host.FileExists(isql)) throw Failure::Base("Arquivo " + isql + " inexistente!");
}

/// The database folder and the backup file beside the database. A database named without a
/// folder is taken from AppDir.
void DerivePaths(Context& ctx) {
  RunState& state = ctx.state;
  state.DatabaseDir = paths::FolderPart(state.DatabaseName);
  if (IsBlank(state.DatabaseDir)) {
    state.DatabaseDir = state.AppDir;
    state.DatabaseName = paths::InFolderAsWritten(state.AppDir, state.DatabaseName);
  }
  state.BackupFile = paths::InFolderAsWritten(state.DatabaseDir, kBackupFileName);
}

/// Runs the steps of the option in order. Without `found` the first check that fails raises
/// its failure; with it, each failure's message is added there and the next check runs, a check
/// that needs what failed left out. Gives whether the database is known.
bool RunSteps(Context& ctx, std::vector<std::string>* found) {
  const auto passes = [found](const std::function<void()>& check) {
    try {
      check();
      return true;
    } catch (const Failure& failure) {
      if (!found) throw;
      found->push_back(failure.message());
      return false;
    }
  };
  const Option option = ChosenOption(ctx.state);
  if (option.MigratesDatabase()) {
    for (const CompanionFile& file : kMigrationFiles) passes([&] { RequireFile(ctx.host, file); });
  }
  if (option.ConfiguresDatabase()) passes([&] { CheckPrivilegesScript(ctx); });
  if (option.InstallsFirebird3()) {
    passes([&] { RequireFile(ctx.host, kFirebirdConf); });
    passes([&] { CheckPackage(ctx); });
  }
  const bool database = !option.ConfiguresDatabase() || passes([&] { CheckDatabase(ctx); });
  if (option.MigratesDatabase() && passes([&] { CheckInstallRoot(ctx); }))
    passes([&] { CheckLegacyIsql(ctx); });
  if (database) DerivePaths(ctx);
  return database;
}

}  // namespace

void GatherInputs(Context& ctx) { RunSteps(ctx, nullptr); }

InputsFound FindMissingInputs(Context& ctx) {
  InputsFound found;
  found.database_known = RunSteps(ctx, &found.problems);
  return found;
}

}  // namespace updater
