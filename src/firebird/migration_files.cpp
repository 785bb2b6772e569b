#include "firebird/migration_files.h"

#include "host/path_parts.h"

namespace updater {

std::string SavedOriginalPath(const RunState& state) {
  return paths::InFolder(state.DatabaseDir,
                         kSavedPrefix + paths::FileNamePart(paths::Unquoted(state.DatabaseName)));
}

std::string Firebird3DatabasePath(const std::string& database_name) {
  const std::string database = paths::Unquoted(database_name);
  return paths::InFolder(paths::FolderPart(database),
                         kFirebird3Prefix + paths::FileNamePart(database));
}

}  // namespace updater
