/*
 * Splits a program path and joins names to a folder as text alone, keeping the backslash of a
 * drive root.
 */
#include "wizard/program_folder.h"

namespace updater {

std::string ProgramFolder(const std::string& program_path) {
  std::size_t last = program_path.find_last_of("\\:");
  if (last == std::string::npos) return "";
  std::string folder = program_path.substr(0, last + 1);
  // The size test leaves a lone backslash whole and guards the reading of the character before it.
  if (folder.size() >= 2 && folder.back() == '\\') {
    char before = folder[folder.size() - 2];
    if (before != ':' && before != '\\') folder.pop_back();
  }
  return folder;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

}  // namespace updater
