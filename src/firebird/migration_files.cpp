/*
 * Derives the names of a migration's files by putting a prefix before the database's file name.
 */
#include "firebird/migration_files.h"

#include "host/path_parts.h"

namespace updater {

// The folder comes from DatabaseDir; DatabaseName supplies only the file name.
std::string SavedOriginalPath(const RunState& state) {
  return paths::InFolderAsWritten(state.DatabaseDir,
                                  kSavedPrefix + paths::FileNamePart(state.DatabaseName));
}

std::string Firebird3DatabasePath(const std::string& database) {
  return paths::InFolderAsWritten(paths::FolderPart(database),
                                  kFirebird3Prefix + paths::FileNamePart(database));
}

}  // namespace updater
