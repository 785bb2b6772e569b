#include "wizard/file_names.h"

namespace updater {

std::string FileExtension(const std::string& path) {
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
