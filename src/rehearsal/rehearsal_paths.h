#pragma once

// Where the rehearsal works: a folder of its own beside the database, on the database's volume
// (the night's disk, whose times are the night's), named for the moment it began, that holds
// the copies, the backup, the kit and the tools' intermediate files, and a marker that says the
// folder is the rehearsal's.

#include <string>

namespace updater {

/// "Ensaio-": the work folders' names begin so, followed by the start's stamp.
inline constexpr const char kWorkFolderPrefix[] = "Ensaio-";
/// The marker inside a work folder, which alone lets a later start delete the folder.
inline constexpr const char kWorkFolderMarker[] = "Ensaio.marca";

struct RehearsalPaths {
  std::string work;        // <database folder>\Ensaio-<ddmmyyyy-hhnnss>
  std::string marker;      // <work>\Ensaio.marca
  std::string kit_root;    // <work>: the Firebird 3 kit is unpacked into <work>\Firebird_3_0
  std::string backup;      // <work>\ENSAIO.FBK, each backup in turn
  std::string copy21;      // <work>\ENSAIO.FDB, the copy on the 2.1 server
  std::string copy3;       // <work>\ENSAIO_V3.FDB, the copy restored on Firebird 3
  std::string recompiled;  // <work>\ENSAIO_RECOMPILADO.FDB, the empty database of the recompile
};

/// The paths of a rehearsal that began at `stamp` ("ddmmyyyy-hhnnss") beside a database in
/// `database_dir` (no trailing backslash; a drive root keeps it).
inline RehearsalPaths RehearsalPathsFor(const std::string& database_dir, const std::string& stamp) {
  const std::string folder =
      (!database_dir.empty() && database_dir.back() == '\\' ? database_dir : database_dir + "\\") +
      kWorkFolderPrefix + stamp;
  const std::string in = folder + "\\";
  return {folder, in + kWorkFolderMarker, folder, in + "ENSAIO.FBK", in + "ENSAIO.FDB",
          in + "ENSAIO_V3.FDB", in + "ENSAIO_RECOMPILADO.FDB"};
}

}  // namespace updater
