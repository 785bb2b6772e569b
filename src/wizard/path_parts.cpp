/*
 * Cuts paths as plain text, without asking the disk whether they exist.
 */
#include "wizard/path_parts.h"

namespace updater {

std::string FolderPart(const std::string& path) {
  std::size_t last = path.find_last_of("\\:");
  if (last == std::string::npos) return std::string();
  std::size_t end = last + 1;
  bool drops_separator = path[last] == '\\' && last > 0 && path[last - 1] != ':' &&
                         path[last - 1] != '\\';
  if (drops_separator) --end;
  return path.substr(0, end);
}

std::string FileExtension(const std::string& path) {
  // The separators are searched for together with the dot, so a dot in a folder name is passed
  // over: the search stops at the backslash after it.
  std::size_t dot = path.find_last_of(".\\:");
  if (dot == std::string::npos || path[dot] != '.') return std::string();
  return path.substr(dot);
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace updater
