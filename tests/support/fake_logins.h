#pragma once

// The logins of a site's Firebird servers, answering the login check's isql ("isql.exe" -q -m
// -i {script}) as a real one answers its script: every CONNECT gets in with the role it asks
// for, except a user listed in `errors` (refused, isql printing that line after its "Statement
// failed" line) or in `roles_refused` (gets in with role NONE). Through the 2.1 kit's isql (the
// applications' client) the refusals are those of `legacy_client_errors` instead. SYSDBA with
// Firebird's built-in password is refused as a wrong password is, unless
// `default_password_open`.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace updater::testing {

struct FakeChild;
struct StartedTool;

struct FakeLogins {
  std::map<std::string, std::string> errors;  // user: the line isql prints for the refusal
  std::map<std::string, std::string> legacy_client_errors;
  std::vector<std::string> roles_refused;
  bool default_password_open = false;
  static constexpr const char kWrongPassword[] =
      "Your user name and password are not defined. Ask your database administrator to set up a "
      "Firebird login.";

  /// Whether `tool` is the login check's isql.
  static bool Answers(const StartedTool& tool);
  /// What that isql prints for `script` (nullopt: no file at the script's path) and its exit
  /// status.
  FakeChild Run(const StartedTool& isql, const std::optional<std::string>& script) const;
};

}  // namespace updater::testing
