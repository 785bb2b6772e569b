#include "host/path_parts.h"

#include "text/trim.h"

namespace updater::paths {

std::string Quoted(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

std::string FolderPart(const std::string& path) {
  size_t last = path.find_last_of("\\:");
  if (last == std::string::npos) return "";
  size_t end = last + 1;
  // \BANCO.FDB has last 0 and keeps its backslash; in C:\BANCO.FDB last is 2, right after the
  // colon, so end stays 3.
  if (last > 0 && path[last] == '\\' && path[last - 1] != ':' && path[last - 1] != '\\') --end;
  return path.substr(0, end);
}

std::string FileNamePart(const std::string& path) {
  size_t last = path.find_last_of("\\:");
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::string InFolderAsWritten(const std::string& folder, const std::string& name) {
  if (folder == "\\") return folder + name;
  return folder + "\\" + name;
}

std::string FileIn(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

std::string WithoutEnclosingQuotes(const std::string& path) {
  const std::string trimmed = Trim(path);
  if (trimmed.size() < 2 || trimmed.front() != '"' || trimmed.back() != '"') return path;
  return trimmed.substr(1, trimmed.size() - 2);
}

std::string WithBackslashes(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string FileExtension(const std::string& path) {
  std::size_t dot = path.find_last_of(".\\:");
  if (dot == std::string::npos || path[dot] != '.') return std::string();
  return path.substr(dot);
}

bool HoldsControlCharacter(const std::string& path) {
  // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from passing as
  // control characters.
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return true;
  return false;
}

}  // namespace updater::paths
