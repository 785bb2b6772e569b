#pragma once

// Firebird 3's configuration files read as the server reads them: `firebird.conf` for the login
// settings, and the block of one alias in `databases.conf`.
//
// A line is `Name = value`; `#` starts a comment; names are compared in any letter case; the
// first occurrence of a setting wins (the server ignores the later ones). An `include` line may
// bring in settings this reader does not follow, and a `$(…)` macro stands for a value the
// server works out: a setting behind either is "not read", not guessed.

#include <string>
#include <string_view>
#include <vector>

namespace updater {

struct ConfSetting {
  enum class State { Absent, Read, NotRead };
  State state = State::Absent;
  std::string value;  // as written, for Read and NotRead

  bool read() const { return state == State::Read; }
};

/// The settings of one file, or of one alias's block, in the order they are written.
class ConfSettings {
 public:
  /// A whole `firebird.conf`.
  static ConfSettings Parse(std::string_view text);
  /// The alias of `databases.conf` whose value holds `placeholder`, with its `{ … }` block;
  /// `found` is false when no alias holds it.
  static ConfSettings AliasBlock(std::string_view text, std::string_view placeholder);

  ConfSetting Get(std::string_view name) const;
  bool found() const { return found_; }
  const std::string& alias() const { return alias_; }

 private:
  struct Line {
    bool include = false;
    std::string name, value;
  };
  std::vector<Line> lines_;
  bool found_ = true;
  std::string alias_;
};

/// A plugin list as Firebird splits it: at commas, semicolons and blanks.
std::vector<std::string> PluginList(std::string_view value);

}  // namespace updater
