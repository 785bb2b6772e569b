#include "firebird/pre_run_checks.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "failure.h"
#include "firebird/migration_files.h"
#include "firebird/zip_extract.h"
#include "host/firebird_kits.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "text/ascii_case.h"

namespace updater {
namespace {

constexpr const char kNothingChanged[] = "Nada foi alterado.";
constexpr const char kEarlierRunFiles[] =
    "Arquivos de uma execução anterior deste aplicativo foram encontrados:";
constexpr const char kMoveThem[] = "Mova ou renomeie estes arquivos e execute novamente. ";
constexpr std::uint64_t kMegabyte = 1024 * 1024;
// Beside the database the run writes two backups, the restored database and the V3 database.
constexpr std::uint64_t kDatabaseCopies = 4;

bool Migrates(int option) { return option == 2 || option == 4; }
bool Installs(int option) { return option == 1 || option == 4; }

/// The BKP_ORIGINAL_ and V3_ files of an earlier run: steps 18 and 47 would find their names
/// taken, the move would fail and the restore would keep the earlier database.
void CheckEarlierRunFiles(Context& ctx) {
  std::string found;
  for (const std::string& path :
       {SavedOriginalPath(ctx.state), Firebird3DatabasePath(ctx.state.DatabaseName)}) {
    if (ctx.host.FileExists(path) || ctx.host.DirectoryExists(path)) found += path + "\r\n";
  }
  if (!found.empty()) {
    throw Failure::Base(std::string(kEarlierRunFiles) + "\r\n" + found + kMoveThem +
                        kNothingChanged);
  }
}

/// The package read from end to end; gives its unpacked size.
std::uint64_t CheckPackage(Context& ctx) {
  try {
    return VerifyZip(ctx.host, ctx.state.PackageFile);
  } catch (const Failure& failure) {
    throw Failure(failure.kind(), failure.message() + " " + kNothingChanged);
  }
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
    std::string root;
    std::uint64_t free_bytes = 0;
    // A volume the system cannot tell about is not checked: the run itself will say.
    if (!host_.VolumeSpace(ExistingFolder(host_, folder), &root, &free_bytes)) return;
    for (Volume& volume : volumes_) {
      if (UpperAscii(volume.root) == UpperAscii(root)) {
        volume.needed += bytes;
        return;
      }
    }
    volumes_.push_back({root, bytes, free_bytes});
  }

  void Check() const {
    for (const Volume& volume : volumes_) {
      if (volume.needed <= volume.free) continue;
      const std::uint64_t needed_mb = (volume.needed + kMegabyte - 1) / kMegabyte;
      const std::uint64_t free_mb = volume.free / kMegabyte;
      throw Failure::Base("Espaço insuficiente em " + volume.root + ": são necessários " +
                          std::to_string(needed_mb) + " MB e há " + std::to_string(free_mb) +
                          " MB livres. " + kNothingChanged);
    }
  }

 private:
  struct Volume {
    std::string root;
    std::uint64_t needed;
    std::uint64_t free;
  };
  Host& host_;
  std::vector<Volume> volumes_;
};

}  // namespace

void CheckBeforeRun(Context& ctx) {
  const int option = ctx.state.Option;
  if (Migrates(option)) CheckEarlierRunFiles(ctx);
  std::uint64_t package_size = 0;
  if (Installs(option)) package_size = CheckPackage(ctx);

  SpaceNeeded space(ctx.host);
  if (Installs(option)) {
    space.Add(kits::KitRoot(ctx.state.InstallRoot, kits::Kit::Firebird30), package_size);
  }
  std::uint64_t database_size = 0;
  if (Migrates(option) &&
      ctx.host.FileSize(paths::Unquoted(ctx.state.DatabaseName), &database_size)) {
    space.Add(ctx.state.DatabaseDir, kDatabaseCopies * database_size);
  }
  space.Check();
}

}  // namespace updater
