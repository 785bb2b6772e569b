#include "started_tool.h"

#include <algorithm>
#include <utility>

#include "host/path_parts.h"

namespace updater::testing {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

/// The folder a tool's path names last, above a "bin" folder: the older kits keep their tools
/// there, Firebird 3.0 at the top of its folder.
std::string KitFolder(const std::string& tool_path) {
  std::string folder = paths::FolderPart(tool_path);
  if (SameLetters(paths::FileNamePart(folder), "bin")) folder = paths::FolderPart(folder);
  return paths::FileNamePart(folder);
}

}  // namespace

StartedTool::StartedTool(const CommandLine& command, EnvironmentChanges changes)
    : text(Flatten(command)), environment(std::move(changes)) {
  if (command.empty()) return;
  tool = paths::FileNamePart(command.front().Text());
  kit = KitFolder(command.front().Text());
  for (auto argument = command.begin() + 1; argument != command.end(); ++argument)
    arguments.push_back(argument->Text());
}

bool StartedTool::Is(std::string_view name) const { return SameLetters(tool, name); }

bool StartedTool::Has(std::string_view argument) const {
  return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

std::string StartedTool::After(std::string_view argument) const {
  const auto at = std::find(arguments.begin(), arguments.end(), argument);
  return at == arguments.end() || at + 1 == arguments.end() ? std::string() : *(at + 1);
}

std::optional<std::string> StartedTool::Sets(std::string_view name) const {
  std::optional<std::string> value;
  for (const auto& [set_name, set_value] : environment.set)
    if (SameLetters(set_name, name)) value = set_value;
  return value;
}

bool StartedTool::Removes(std::string_view name) const {
  return std::any_of(environment.removed.begin(), environment.removed.end(),
                     [name](const std::string& removed) { return SameLetters(removed, name); });
}

}  // namespace updater::testing
