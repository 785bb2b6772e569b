/*
 * Byte-by-byte helpers for typed file names, independent of disk and locale.
 */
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

bool HoldsControlCharacter(const std::string& path) {
  // Without the cast, accented bytes are negative where char is signed and would count as control
  // characters.
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return true;
  return false;
}

}  // namespace updater
