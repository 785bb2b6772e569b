#include "package/package_layout.h"

#include <map>

#include "text/ascii_case.h"

namespace updater {
namespace {

// The tools the run calls in {InstallRoot}\Firebird_3_0\.
constexpr const char* kKitTools[] = {"instsvc.exe", "isql.exe", "gbak.exe"};

bool SameName(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

/// The entry that is `tool` inside `folder` ("" for the top, otherwise "X/"), if any.
bool HoldsTool(const std::vector<std::string>& names, const std::string& folder, const char* tool) {
  for (const std::string& name : names)
    if (SameName(name, folder + tool)) return true;
  return false;
}

/// The top-level folder of the first entry named `tool` one level down ("X/"), or "".
std::string FolderOneLevelDown(const std::vector<std::string>& names, const char* tool) {
  const std::string wanted = UpperAscii(std::string("/") + tool);
  for (const std::string& name : names) {
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos || slash == 0 || name.find('/', slash + 1) != std::string::npos)
      continue;
    if (UpperAscii(name.substr(slash)) == wanted) return name.substr(0, slash + 1);
  }
  return "";
}

std::string ToolsAtTheTopFault(const std::vector<std::string>& names) {
  for (const char* tool : kKitTools) {
    if (HoldsTool(names, "", tool)) continue;
    const std::string folder = FolderOneLevelDown(names, tool);
    bool whole_kit_there = !folder.empty();
    for (const char* other : kKitTools) whole_kit_there = whole_kit_there && HoldsTool(names, folder, other);
    if (whole_kit_there)
      return "O pacote não tem o Firebird 3 na raiz (encontrado em \"" + folder + "\").";
    return std::string("O pacote não contém ") + tool + " na raiz.";
  }
  return "";
}

/// Every file and folder the package makes, folders implied by deeper names included; two that
/// differ only in letter case would be one on Windows.
std::string CaseTwinsFault(const std::vector<std::string>& names) {
  std::map<std::string, std::string> seen;  // upper-cased path -> as shown ("x/" for a folder)
  std::string fault;
  auto add = [&seen, &fault](const std::string& path, bool folder) {
    const std::string shown = folder ? path + "/" : path;
    const auto [it, inserted] = seen.emplace(UpperAscii(path), shown);
    if (inserted || it->second == shown || !fault.empty()) return;
    fault = "O pacote contém entradas que diferem só em maiúsculas e minúsculas: \"" + it->second +
            "\" e \"" + shown + "\".";
  };
  for (const std::string& name : names) {
    for (std::size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      if (slash > 0) add(name.substr(0, slash), true);
    }
    if (!name.empty() && name.back() != '/') add(name, false);
  }
  return fault;
}

}  // namespace

std::string PackageLayoutFault(const std::vector<std::string>& names) {
  std::string fault = ToolsAtTheTopFault(names);
  return fault.empty() ? CaseTwinsFault(names) : fault;
}

}  // namespace updater
