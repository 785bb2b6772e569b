#pragma once

// The proof that the logins work before a run claims success: one run of the Firebird 3 kit's
// isql on a script that connects through port 3053 as each user and asks who it is. The script
// holds the passwords, so it lives only while its tool runs; what isql prints goes to the run
// log only.

#include <string>
#include <vector>

#include "failure.h"
#include "run_context.h"

namespace updater {

/// A login check found problems: "A conferência dos acessos encontrou problemas:" and a line
/// for each.
class LoginCheckFailure : public Failure {
 public:
  explicit LoginCheckFailure(const std::string& message) : Failure(Failure::Base(message)) {}
};

/// One connection of the check: who, with which password and role, and how a problem with it
/// is named in the report.
struct Login {
  std::string user;
  std::string password;
  std::string role;   // "" for none
  std::string label;  // the report's name for this connection
  bool must_be_refused = false;  // a built-in password: the proof is its refusal
};

/// The check's script: for each login a CONNECT to `database` (endpoint and path, or alias) and
/// a SELECT of a marker with CURRENT_USER and CURRENT_ROLE.
std::string LoginScript(const std::string& database, const std::vector<Login>& logins);

/// What isql printed for the script, read connection by connection: nothing when every login
/// got in as itself with its role and every one that must be refused was, otherwise one report
/// line a problem ("<label>: entrou" for a login that must be refused).
std::vector<std::string> LoginProblems(const std::string& output, const std::vector<Login>& logins);

/// SYSDBA with SysdbaPassword and the three application users with their passwords and roles
/// on the database (options 2, 3 and 4), and SYSDBA with Firebird's built-in password, which
/// must be refused: first through the Firebird 3 kit's isql, then through the 2.1 kit's, whose
/// client is the one the site's applications may still use. Logs the proofs, or raises
/// LoginCheckFailure; the 2.1 client's refusals are a warning.
/// Runs in the run's tools, with its password files and the records it reads.
void CheckApplicationLogins(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                            const Credentials& credentials, RunFindings& findings);

/// The new server answers on port 3053 and SYSDBA logs in to "employee" with the legacy
/// password (option 1). Logs the proof, or raises LoginCheckFailure.
void CheckFirebird3Answers(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                           const Credentials& credentials, RunFindings& findings);

}  // namespace updater
