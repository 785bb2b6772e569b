#pragma once

#include <string>
#include <utility>
#include <vector>

namespace updater {

/// How a child's environment differs from the program's own: names given a value, and names
/// taken away. Every other variable is inherited as it is. Names are compared as Windows
/// compares them, without letter case; a name both set and removed is set.
struct EnvironmentChanges {
  std::vector<std::pair<std::string, std::string>> set;  // name, value
  std::vector<std::string> removed;

  /// No change: the child inherits the program's environment whole.
  bool empty() const { return set.empty() && removed.empty(); }
};

}  // namespace updater
