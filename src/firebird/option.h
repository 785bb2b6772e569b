#pragma once

// An option of the menu and what it does. The menu reads the option as a whole number
// (RunState::Option); the steps, checks, settings and notices that depend on it ask it for one
// of the capabilities below rather than comparing numbers.
//
//   1  installs Firebird 3, no database;
//   2  migrates a database onto the Firebird 3 that option 1 or 4 installed;
//   3  configures a database (SYSDBA, users, privileges) on Firebird 3 as it is;
//   4  installs Firebird 3 and migrates a database.

#include <cstdint>
#include <optional>

#include "firebird/option_set.h"
#include "run_state.h"

namespace updater {

class Option {
 public:
  /// The option of a number the menu offers; none for any other number.
  static constexpr std::optional<Option> FromNumber(std::int32_t number) {
    if (number < kFirstOption || number > kLastOption) return std::nullopt;
    return Option(number);
  }

  constexpr std::int32_t Number() const { return number_; }
  constexpr bool IsOneOf(OptionSet options) const { return options.Contains(number_); }

  // What each option does, said once.

  /// Unpacks the Firebird 3 package into the installation folder and installs its service.
  constexpr bool InstallsFirebird3() const { return IsOneOf({1, 4}); }
  /// Carries a database from Firebird 2.1 to Firebird 3: backup, conversion, restore.
  constexpr bool MigratesDatabase() const { return IsOneOf({2, 4}); }
  /// Gives a database on Firebird 3 its SYSDBA, the application's users and their privileges.
  constexpr bool ConfiguresDatabase() const { return IsOneOf({2, 3, 4}); }
  /// Stops, moves and starts the site's Firebird services around the run, and gives Firebird 3
  /// its first SYSDBA with the 2.1 server's password: every option but the one that takes
  /// Firebird 3 as it is.
  constexpr bool ChangesServices() const { return IsOneOf({1, 2, 4}); }
  /// Runs only with administrator rights: the service controller refuses a change of a service
  /// to any other process (error 5), and the recovery that the journal allows changes them too.
  constexpr bool NeedsAdministratorRights() const { return ChangesServices(); }
  /// Restores on a Firebird 3 that an earlier run installed, which must be there.
  constexpr bool NeedsFirebird3Installed() const {
    return MigratesDatabase() && !InstallsFirebird3();
  }
  /// Ends by proving that Firebird 3 answers and lets SYSDBA in: the option that logs into no
  /// database of its own.
  constexpr bool ProvesFirebird3Answers() const { return !ConfiguresDatabase(); }
  /// Its notices end with a wait for ENTER.
  constexpr bool AsksToContinue() const { return IsOneOf({2, 3, 4}); }

 private:
  explicit constexpr Option(std::int32_t number) : number_(number) {}

  std::int32_t number_;
};

/// The option of the run. The menu has refused any other number before a check, a setting or a
/// step asks what the option does.
inline Option ChosenOption(const RunState& state) {
  return Option::FromNumber(state.Option).value();
}

}  // namespace updater
