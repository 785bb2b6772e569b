#include "host/child_environment.h"

#include <algorithm>
#include <string_view>

namespace updater {
namespace {

/// The name of an entry: its text up to the first "=" after the first character (a name may
/// begin with "=").
std::string_view NameOf(std::string_view entry) {
  const std::size_t equals = entry.find('=', 1);
  return equals == std::string_view::npos ? entry : entry.substr(0, equals);
}

/// ASCII letters in upper case, as the system compares names: "_" then sorts after the
/// letters.
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Folded(x) == Folded(y); });
}

bool NameBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(Folded(x)) < static_cast<unsigned char>(Folded(y));
  });
}

bool Changed(std::string_view name, const EnvironmentChanges& changes) {
  const auto same = [name](std::string_view other) { return SameName(name, other); };
  return std::any_of(changes.removed.begin(), changes.removed.end(), same) ||
         std::any_of(changes.set.begin(), changes.set.end(),
                     [&](const auto& variable) { return same(variable.first); });
}

}  // namespace

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& inherited,
                                          const EnvironmentChanges& changes) {
  std::vector<std::string> entries;
  for (const std::string& entry : inherited)
    if (!Changed(NameOf(entry), changes)) entries.push_back(entry);
  for (const auto& [name, value] : changes.set) {
    const auto same = [&](const std::string& entry) { return SameName(NameOf(entry), name); };
    // The last value given for a name is the one the child sees.
    entries.erase(std::remove_if(entries.begin(), entries.end(), same), entries.end());
    entries.push_back(name + "=" + value);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
    return NameBefore(NameOf(a), NameOf(b));
  });
  return entries;
}

}  // namespace updater
