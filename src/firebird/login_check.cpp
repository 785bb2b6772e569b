/*
 * Proves that logins work by having isql connect as each user and matching what it prints against
 * what was expected. LoginScript writes one CONNECT and one SELECT per login, RunCheck runs them
 * from a short-lived password file, and LoginProblems walks the answers in the same order, so
 * script and reading must use the same list of logins. RequireLogins turns problems into an
 * exception, while CheckLegacyClient turns them into a warning. A proof is recorded in the
 * findings only after its check has passed, since a failure leaves by exception first.
 */
#include "firebird/login_check.h"

#include <cstddef>
#include <sstream>

#include "host/secret_files.h"
#include "firebird/tool_outcomes.h"
#include "firebird/firebird_kits.h"
#include "firebird/login_check_format.h"
#include "host/path_parts.h"
#include "program_files.h"
#include "text/sql_text.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

using login_check::kMarker;
using login_check::kNoRole;
// A login that must be refused got in.
constexpr const char kLetIn[] = "entrou";

constexpr const char kProblemsFound[] = "A conferência dos acessos encontrou problemas:";
constexpr const char kApplicationLoginsWork[] =
    "Conferência: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE (SUBADMIN) e VGUSERSAUDE (USERS) entram "
    "no banco pela porta 3053.";
constexpr const char kFirebird3Answers[] =
    "Conferência: o Firebird 3 responde na porta 3053 e o SYSDBA entra.";
constexpr const char kFirebird3Label[] = "Firebird 3 na porta 3053";
constexpr const char kEmployeeAlias[] = "employee";

using login_check::kDefaultPassword;
constexpr const char kDefaultPasswordLabel[] = "SYSDBA com a senha padrão";
constexpr const char kDefaultPasswordLetIn[] =
    "O SYSDBA entra com a senha padrão masterkey pela porta 3053.";

constexpr const char kLegacyClientLoginsWork[] =
    "Conferência: o cliente do Firebird 2.1 também entra pela porta 3053 (SYSDBA, VIRORODIRIVO, "
    "VGSUBADMINSAUDE e VGUSERSAUDE).";
constexpr const char kLegacyClientRefusedHead[] =
    "Aviso: o cliente do Firebird 2.1 não entra pela porta 3053 (";
constexpr const char kLegacyClientRefusedTail[] =
    "); aplicativos que ainda usam o fbclient 2.1 não conseguirão conectar. Veja AuthServer, "
    "UserManager e WireCrypt no firebird.conf.";

// Splits on runs of blanks of any length, so the padding isql puts between columns leaves no empty
// words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

/// What isql printed, as a sequence: a marker row (the SELECT of one connection) or a failed
/// statement with the line isql printed after its "Statement failed" line.
struct Answer {
  bool failed = false;
  std::vector<std::string> words;  // marker: CONFERENCIA, expected user, CURRENT_USER, role
  std::string error;               // failed: the line after "Statement failed, SQLSTATE = ..."
};

// Reduces the output to the failures and marker rows, in printed order; other lines are dropped. A
// marker needs at least three words, which lets later code read words[1] and words[2] without a
// size check.
std::vector<Answer> Answers(const std::string& output) {
  TextLines lines;
  lines.SetText(output);
  std::vector<Answer> answers;
  bool want_error = false;
  for (const std::string& raw : lines.lines()) {
    const std::string line = Trim(raw);
    // Tested before the reason is looked for, so a second failure opens its own answer even if the
    // first never got a reason; that one keeps an empty error.
    if (line.starts_with(kIsqlStatementFailed)) {
      answers.push_back(Answer{true, {}, ""});
      want_error = true;
    } else if (want_error && !line.empty() && !line.starts_with(kIsqlAfterLine)) {
      // The line that says where in the script the failure happened is skipped, because the reason
      // is what the report shows.
      answers.back().error = line;
      want_error = false;
    } else if (std::vector<std::string> words = Words(line);
               words.size() >= 3 && words[0] == kMarker) {
      answers.push_back(Answer{false, words, ""});
      want_error = false;
    }
  }
  return answers;
}

// Compares the user the script wrote into the marker, not CURRENT_USER: it tells which login the
// row belongs to, even when the server let it in as someone else.
bool IsMarkerOf(const Answer& answer, const std::string& user) {
  return !answer.failed && answer.words[1] == user;
}

/// What one run of the check found: the logins' problems, and whether the built-in password
/// got in.
struct CheckResult {
  std::vector<std::string> problems;
  bool default_password_let_in = false;
};

/// What every check runs with: the run's tools, its password files, its paths.
struct CheckTools {
  ToolRunner& tools;
  SecretFiles& secrets;
  const RunState& state;
};

CheckResult RunCheck(const CheckTools& with, kits::Kit kit, const std::string& database,
                     const std::vector<Login>& logins) {
  TextLines script;
  script.SetText(LoginScript(database, logins));
  SecretFile file(with.secrets, paths::InFolderAsWritten(with.state.AppDir, kLoginCheckScriptName));
  file.Save(script);
  const ToolRun run = with.tools.Run(
      kits::IsqlScriptCommand(with.state.InstallRoot, kit, file.path()), 0, ChildEcho::LogOnly);
  // Deleted as soon as isql has ended, before the output is examined, so the passwords are on disk
  // no longer than the tool needs them.
  file.Delete();
  CheckResult result;
  // Without a started process there is no output to match; one problem naming isql replaces a
  // misleading line for each login.
  if (!run.outcome.started) {
    result.problems.push_back(RunProblem("isql", run.outcome));
    return result;
  }
  const std::string default_head = std::string(kDefaultPasswordLabel) + ": ";
  for (std::string& problem : LoginProblems(run.output, logins)) {
    // Both ends must match: "SYSDBA com a senha padrão: entrou" sets the flag, while a missing
    // result under the same label stays an ordinary problem.
    if (problem.starts_with(default_head) && problem.ends_with(kLetIn)) {
      result.default_password_let_in = true;
    } else {
      result.problems.push_back(std::move(problem));
    }
  }
  return result;
}

/// The check of the Firebird 3 kit's client: its problems stop the run.
void RequireLogins(const CheckTools& with, const std::string& database,
                   const std::vector<Login>& logins, const char* proof) {
  const CheckResult result = RunCheck(with, kits::Kit::Firebird30, database, logins);
  if (!result.problems.empty()) {
    std::string message = kProblemsFound;
    for (const std::string& problem : result.problems) message += "\r\n" + problem;
    throw LoginCheckFailure(message);
  }
  // Reached only when the ordinary logins had no problems, so this message stands alone.
  if (result.default_password_let_in) throw LoginCheckFailure(kDefaultPasswordLetIn);
  with.tools.log().Add(proof);
}

/// The same logins through the 2.1 kit's isql, which loads the 2.1 client that the site's
/// applications may still use: it speaks only the legacy login, without wire encryption. Its
/// refusals are a warning (the applications may use the Firebird 3 client already); the
/// built-in password getting in stops the run.
void CheckLegacyClient(const CheckTools& with, RunFindings& findings, const std::string& database,
                       const std::vector<Login>& logins) {
  RunLog& log = with.tools.log();
  const std::string isql = kits::IsqlPath(with.state.InstallRoot, kits::Kit::Firebird21);
  // Without the 2.1 isql the check is skipped with a log line: no warning is counted and the
  // legacy_client proof is left as it was.
  if (!with.tools.host().FileExists(isql)) {
    return log.Add("O cliente do Firebird 2.1 não foi conferido na porta 3053: não há " +
                       isql + ".");
  }
  const CheckResult result = RunCheck(with, kits::Kit::Firebird21, database, logins);
  // Comes before the other problems are weighed, because those only warn and would otherwise let
  // the run go on with the built-in password accepted.
  if (result.default_password_let_in) throw LoginCheckFailure(kDefaultPasswordLetIn);
  if (result.problems.empty()) {
    findings.proofs.legacy_client = RunProofs::LegacyClient::GetsIn;
    return log.Add(kLegacyClientLoginsWork);
  }
  std::string refused;
  for (const std::string& problem : result.problems)
    refused += (refused.empty() ? "" : "; ") + problem;
  log.Add(kLegacyClientRefusedHead + refused + kLegacyClientRefusedTail);
  ++findings.warnings;
  findings.proofs.legacy_client = RunProofs::LegacyClient::Refused;
}

}  // namespace

std::string LoginScript(const std::string& database, const std::vector<Login>& logins) {
  // Without headings, isql does not print column titles among the marker rows.
  std::string script = "SET HEADING OFF;\r\n";
  for (const Login& login : logins) {
    script += "CONNECT " + SqlLiteral(database) + " USER " + SqlLiteral(login.user) +
              " PASSWORD " + SqlLiteral(login.password);
    if (!login.role.empty()) script += " ROLE " + SqlLiteral(login.role);
    // Marker and expected user share one literal, so only the quotes inside the name are doubled.
    // For the SUBADMIN login the row reads CONFERENCIA VGSUBADMINSAUDE VGSUBADMINSAUDE SUBADMIN,
    // which Words splits into four.
    script += ";\r\nSELECT '" + std::string(kMarker) + " " + DoubledQuotes(login.user) +
              "', CURRENT_USER, CURRENT_ROLE FROM RDB$DATABASE;\r\n";
  }
  return script;
}

std::vector<std::string> LoginProblems(const std::string& output,
                                       const std::vector<Login>& logins) {
  const std::vector<Answer> answers = Answers(output);
  std::vector<std::string> problems;
  // Index of the first answer not yet matched to a login. SYSDBA can appear twice in the list, so
  // position, and not the name alone, decides which answer belongs to which login.
  std::size_t next = 0;
  for (const Login& login : logins) {
    const std::string head = login.label + ": ";
    if (login.must_be_refused) {
      // Here a failure is the wanted outcome and adds no problem.
      if (next < answers.size() && answers[next].failed) {
        ++next;
        // A SELECT that still answered after the refused CONNECT is consumed too, or the next
        // login would be read against it.
        if (next < answers.size() && IsMarkerOf(answers[next], login.user)) ++next;
      } else if (next < answers.size() && IsMarkerOf(answers[next], login.user)) {
        ++next;
        problems.push_back(head + kLetIn);
      } else {
        // The index does not move: an answer that belongs to another login stays there for that
        // login to claim.
        problems.push_back(head + "o isql não trouxe o resultado desta conexão.");
      }
      continue;
    }
    if (next < answers.size() && answers[next].failed) {
      // The CONNECT failed; a SELECT that still answered ran on no connection of this user.
      problems.push_back(head + answers[next].error);
      ++next;
      if (next < answers.size() && IsMarkerOf(answers[next], login.user)) ++next;
    } else if (next < answers.size() && IsMarkerOf(answers[next], login.user)) {
      const std::vector<std::string>& words = answers[next++].words;
      const std::string& current_user = words[2];
      // A row with only three words counts as having no role, the same as a printed NONE.
      const std::string role = words.size() > 3 ? words[3] : kNoRole;
      if (current_user != login.user) {
        problems.push_back(head + "entrou como " + current_user);
      } else if (!login.role.empty() && role != login.role) {
        problems.push_back(head + "entrou sem o papel " + login.role);
      }
    } else {
      problems.push_back(head + "o isql não trouxe o resultado desta conexão.");
    }
  }
  return problems;
}

void CheckApplicationLogins(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                            const Credentials& credentials, RunFindings& findings) {
  const Credentials& c = credentials;
  const std::vector<Login> logins = {
      {"SYSDBA", c.SysdbaPassword, "", "SYSDBA"},
      {"VIRORODIRIVO", c.AppAdminPassword, "", "VIRORODIRIVO"},
      {"VGSUBADMINSAUDE", c.AppSubAdminPassword, "SUBADMIN", "VGSUBADMINSAUDE"},
      {"VGUSERSAUDE", c.AppUserPassword, "USERS", "VGUSERSAUDE"},
  };
  std::vector<Login> with_default = logins;
  // Goes last, under the label by which RunCheck recognises it; the final true marks it as one
  // that must be refused.
  with_default.push_back({"SYSDBA", kDefaultPassword, "", kDefaultPasswordLabel, true});
  const std::string database = kits::kFirebird3Endpoint + state.ConfiguredDatabase;
  const CheckTools with{tools, secrets, state};
  RequireLogins(with, database, with_default, kApplicationLoginsWork);
  // RequireLogins throws on any problem, so this line is reached only with the logins proved. The
  // 2.1 client is tried afterwards, and its refusals do not undo this proof.
  findings.proofs.logins = true;
  CheckLegacyClient(with, findings, database, with_default);
}

void CheckFirebird3Answers(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                           const Credentials& credentials, RunFindings& findings) {
  const std::vector<Login> logins = {
      {"SYSDBA", credentials.LegacySysdbaPassword, "", kFirebird3Label}};
  // Uses the "employee" alias instead of the configured database, so this proof needs no migrated
  // database. The single login asks for no role, and its CURRENT_USER must come back as SYSDBA.
  RequireLogins({tools, secrets, state}, std::string(kits::kFirebird3Endpoint) + kEmployeeAlias, logins,
                kFirebird3Answers);
  findings.proofs.firebird3_answers = true;
}

}  // namespace updater
