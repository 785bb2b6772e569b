#include "run/pre_run_checks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "failure.h"
#include "firebird/migration_files.h"
#include "firebird/option.h"
#include "package/package_layout.h"
#include "recovery/run_journal.h"
#include "firebird/service_control.h"
#include "package/zip_extract.h"
#include "host/system_text.h"
#include "firebird/firebird_kits.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "program_files.h"
#include "text/ascii_case.h"
#include "text/trim.h"

namespace updater {
namespace {

constexpr const char kNothingChanged[] = "Nada foi alterado.";
constexpr const char kEarlierRunFiles[] =
    "Arquivos de uma execução anterior deste aplicativo foram encontrados:";
constexpr const char kAskWhichIsInUse[] =
    "Descubra com o suporte qual arquivo é o banco em uso antes de mover ou renomear qualquer um "
    "deles.";
constexpr std::uint64_t kMegabyte = 1024 * 1024;
// Beside the database the run writes two backups, the restored database and the V3 database.
constexpr std::uint64_t kDatabaseCopies = 4;

// A small file the folder check makes and deletes at once.
constexpr const char kProbeFileName[] = "Updater-teste-de-gravacao.tmp";

/// What keeps the run from starting: its failure kind and message. The run reports it with
/// " Nada foi alterado." after the message; the site check lists it as it is.
struct Blocker {
  std::string kind;
  std::string message;
};
using Found = std::optional<Blocker>;

Found Blocks(std::string message) { return Blocker{"Exception", std::move(message)}; }
Found Blocks(const Failure& failure) { return Blocker{failure.kind(), failure.message()}; }

/// The BKP_ORIGINAL_ and V3_ files of an earlier run, and its backups: steps 18 and 47 (and 17
/// and 20) would find their names taken, the move would fail and the restore would keep the earlier database. Moving either
/// one may be what loses the customer's data: with both there and no journal, the site was
/// migrated (the V3_ file is the live Firebird 3 database); with one, only support can tell
/// which file is in use.
Found CheckEarlierRunFiles(Context& ctx) {
  const std::string saved = SavedOriginalPath(ctx.state);
  const std::string migrated = Firebird3DatabasePath(ctx.state.DatabaseName);
  const auto there = [&ctx](const std::string& path) {
    return ctx.host.FileExists(path) || ctx.host.DirectoryExists(path);
  };
  if (there(saved) && there(migrated) && !ctx.host.FileExists(JournalPath(ctx.state.AppDir))) {
    return Blocks("Este banco de dados já foi migrado: " + migrated + " é o banco do Firebird 3 e " +
                  saved + " guarda o banco original. Não execute a migração de novo sobre ele.");
  }
  // The backups take fixed names beside the database: a second database of the same folder
  // must not overwrite or move the first one's.
  const std::string backup = ctx.state.BackupFile;
  const std::string saved_backup = paths::InFolderAsWritten(
      ctx.state.DatabaseDir, std::string(kSavedPrefix) + kBackupFileName);
  std::string found;
  for (const std::string& path : {saved, migrated, backup, saved_backup})
    if (!path.empty() && there(path)) found += path + "\r\n";
  if (found.empty()) return std::nullopt;
  return Blocks(std::string(kEarlierRunFiles) + "\r\n" + found + kAskWhichIsInUse);
}

/// The package read from end to end.
Found CheckPackage(Context& ctx, PackageContents* package) {
  try {
    *package = VerifyZip(ctx.host, ctx.state.PackageFile);
    return std::nullopt;
  } catch (const Failure& failure) {
    return Blocks(failure);
  }
}

Found CheckLayout(const PackageContents& package) {
  const std::string fault = PackageLayoutFault(package.names);
  return fault.empty() ? std::nullopt : Blocks(fault);
}

/// The program folder takes the scripts and command files, the current folder the run log:
/// each must accept a file, or the run would stop half way (or end without a log).
Found CheckFoldersAcceptFiles(Context& ctx) {
  Host& host = ctx.host;
  std::vector<std::string> folders = {ctx.state.AppDir};
  // A current folder the system cannot name is still where bare names go: ".".
  const std::string current = host.CurrentFolder().value_or(".");
  if (UpperAscii(current) != UpperAscii(ctx.state.AppDir)) folders.push_back(current);
  for (const std::string& folder : folders) {
    const std::string probe = paths::FileIn(folder, kProbeFileName);
    if (const SystemStatus made = host.CreateEmptyFile(probe); !made) {
      return Blocks("O programa não pode gravar na pasta " + folder + ": " +
                    WithoutFullStop(SystemText(host, made.code)) + ".");
    }
    // The folder took a file, which is all the probe asks; one left behind is harmless.
    (void)host.RemoveFile(probe);
  }
  return std::nullopt;
}

/// Option 2 restores on a Firebird 3 that option 1 or 4 installed: its tools in place and its
/// service registered. The query comes last, so that every other refusal starts no tool.
Found CheckFirebird3Installed(Context& ctx) {
  const std::string folder = kits::KitRoot(ctx.state.InstallRoot, kits::Kit::Firebird30);
  const std::string tools = kits::ToolFolder(ctx.state.InstallRoot, kits::Kit::Firebird30);
  bool installed = ctx.host.FileExists(tools + "gbak.exe") && ctx.host.FileExists(tools + "isql.exe");
  if (installed) {
    const ServiceState state = QueryService(ctx.tools, kits::kServerFirebird3);
    ctx.findings.services_before[kits::kServerFirebird3] = state;
    installed = IsInstalled(state);
  }
  if (installed) return std::nullopt;
  return Blocks("O Firebird 3 não está instalado em " + folder +
                ": use a opção 4, ou a opção 1 antes desta.");
}

/// The nearest folder of `path` that exists, so that the volume is asked about a real place;
/// `path` itself when none does.
std::string ExistingFolder(Host& host, const std::string& path) {
  for (std::string folder = path; !folder.empty();) {
    if (host.DirectoryExists(folder)) return folder;
    const std::string parent = paths::FolderPart(folder);
    if (parent == folder) break;
    folder = parent;
  }
  return path;
}

/// What the run will write, added up per volume, in the order the run writes it.
class SpaceNeeded {
 public:
  explicit SpaceNeeded(Host& host) : host_(host) {}

  void Add(const std::string& folder, std::uint64_t bytes) {
    // A volume the system cannot tell about is not checked: the run itself will say.
    const std::optional<Volume> volume = host_.VolumeSpace(ExistingFolder(host_, folder));
    if (!volume) return;
    for (Demand& demand : demands_) {
      if (UpperAscii(demand.root) == UpperAscii(volume->root)) {
        demand.needed += bytes;
        return;
      }
    }
    demands_.push_back({volume->root, bytes, volume->free_bytes});
  }

  Found Check() const {
    for (const Demand& demand : demands_) {
      if (demand.needed <= demand.free) continue;
      const std::uint64_t needed_mb = (demand.needed + kMegabyte - 1) / kMegabyte;
      const std::uint64_t free_mb = demand.free / kMegabyte;
      return Blocks("Espaço insuficiente em " + demand.root + ": são necessários " +
                    std::to_string(needed_mb) + " MB e há " + std::to_string(free_mb) +
                    " MB livres.");
    }
    return std::nullopt;
  }

 private:
  /// What the run will write on one volume, and what is free there.
  struct Demand {
    std::string root;
    std::uint64_t needed;
    std::uint64_t free;
  };
  Host& host_;
  std::vector<Demand> demands_;
};

/// Runs every check in order and hands each blocker over; what `blocked` answers says whether
/// the next check runs after one (the checks that need the package read whole are left out when it was not).
PackageContents RunChecks(Context& ctx, const std::function<bool(const Blocker&)>& blocked) {
  const Option option = ChosenOption(ctx.state);
  PackageContents package;
  bool package_read = !option.InstallsFirebird3();
  const std::function<Found()> checks[] = {
      [&] { return option.MigratesDatabase() ? CheckEarlierRunFiles(ctx) : std::nullopt; },
      [&] {
        if (!option.InstallsFirebird3()) return Found();
        const Found found = CheckPackage(ctx, &package);
        package_read = !found;
        return found;
      },
      [&] {
        SpaceNeeded space(ctx.host);
        if (option.InstallsFirebird3()) {
          space.Add(kits::KitRoot(ctx.state.InstallRoot, kits::Kit::Firebird30),
                    package.unpacked_size);
        }
        if (option.MigratesDatabase()) {
          if (const std::optional<std::uint64_t> database_size =
                  ctx.host.FileSize(ctx.state.DatabaseName)) {
            space.Add(ctx.state.DatabaseDir, kDatabaseCopies * *database_size);
          }
        }
        return space.Check();
      },
      [&] {
        return option.InstallsFirebird3() && package_read ? CheckLayout(package) : std::nullopt;
      },
      [&] { return CheckFoldersAcceptFiles(ctx); },
      [&] { return option.NeedsFirebird3Installed() ? CheckFirebird3Installed(ctx) : std::nullopt; },
  };
  for (const auto& check : checks) {
    Found found;
    try {
      found = check();
    } catch (const Failure& failure) {  // a tool or a file the check needed failed it
      found = Blocks(failure);
    }
    if (found && !blocked(*found)) break;
  }
  return package;
}

}  // namespace

void CheckBeforeRun(Context& ctx) {
  std::optional<Blocker> first;
  RunChecks(ctx, [&first](const Blocker& blocker) {
    first = blocker;
    return false;
  });
  if (first) throw Failure(first->kind, first->message + " " + kNothingChanged);
}

ChecksFound FindBlockersBeforeRun(Context& ctx) {
  ChecksFound found;
  found.package = RunChecks(ctx, [&found](const Blocker& blocker) {
    found.blockers.push_back(blocker.message);
    return true;
  });
  return found;
}

}  // namespace updater
