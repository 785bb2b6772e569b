#pragma once

// A child process as the fake host saw it started, for the tests and the models of the tools to
// tell which tool ran and with what: the command line as the system gets it, the arguments it
// was built from, and the changes made to its environment.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "host/environment_changes.h"

namespace updater::testing {

struct StartedTool {
  explicit StartedTool(const CommandLine& command, EnvironmentChanges changes = {});

  std::string text;                    // the command line, flattened as the system gets it
  std::string tool;                    // the first argument's file name: "gbak.exe", "sc.exe"
  std::string kit;                     // the kit folder the tool lives in: "Firebird_2_1" for
                                       // ...\Firebird_2_1\bin\gbak.exe; "" for a bare name
  std::vector<std::string> arguments;  // the others' own texts, without quotes or prefix
  EnvironmentChanges environment;      // how its environment differs from the program's

  /// Whether the tool is `name`, letter case ignored.
  bool Is(std::string_view name) const;
  /// Whether one of the arguments is `argument`.
  bool Has(std::string_view argument) const;
  /// The argument right after `argument`; "" when `argument` is not there or comes last.
  std::string After(std::string_view argument) const;
  /// The value the tool was started with for the variable `name` (letter case ignored, the last
  /// one given); nullopt when it was not set for it.
  std::optional<std::string> Sets(std::string_view name) const;
  /// Whether the variable `name` (letter case ignored) was taken away from its environment.
  bool Removes(std::string_view name) const;
};

}  // namespace updater::testing
