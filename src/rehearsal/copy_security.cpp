// The security steps on the Firebird 3 copy, embedded as SYSDBA (no password is checked
// embedded): the site's procedures script and the privileges script, whose ALTER CURRENT USER
// statements are left out since the rehearsal makes no security database for the copy; then
// the roles' privileges read back from the copy's RDB$USER_PRIVILEGES in an isql run of its own.

#include <string>

#include "failure.h"
#include "firebird/privileges_script.h"
#include "firebird/role_privileges.h"
#include "firebird/tool_outcomes.h"
#include "host/host.h"
#include "host/secret_files.h"
#include "program_files.h"
#include "rehearsal/copy_checks.h"
#include "rehearsal/rehearsal_commands.h"
#include "text/ascii_case.h"
#include "text/sql_text.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

constexpr const char kProcedureScript[] = "ScriptCriaProcedurePrivileges.sql";
// Compared with the start of a statement after it is trimmed and put in capitals, so this text
// must itself stay in capitals, with single blanks between its words.
constexpr const char kUpdatesPasswords[] = "ALTER CURRENT USER";

}  // namespace

std::string WorkScript(const ChecksOnTheCopy& checks, const char* name) {
  return checks.paths.work + "\\" + name;
}

// Cuts the line at its semicolons, drops the statements that begin with kUpdatesPasswords and
// joins the others with one blank. "GRANT A TO B; alter current user set x; COMMIT;" gives "GRANT
// A TO B; COMMIT;".
std::string WithoutPasswordChanges(const std::string& line) {
  // The line's statements end with a semicolon; its values are letters and digits only.
  std::string kept;
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find(';', start);
    // A last statement without a semicolon runs to the end of the line. In a line of 10 characters
    // `end` becomes 9, so substr takes the text through index 9, and `start` then becomes 10,
    // which ends the loop.
    if (end == std::string::npos) end = line.size() - 1;
    const std::string statement = line.substr(start, end + 1 - start);
    if (UpperAscii(Trim(statement)).rfind(kUpdatesPasswords, 0) != 0) {
      const std::string trimmed = Trim(statement);
      // Blanks after the last semicolon trim to nothing; without the test they would leave a blank
      // at the end of the result.
      if (!trimmed.empty()) kept += (kept.empty() ? "" : " ") + trimmed;
    }
    start = end + 1;
  }
  return kept;
}

// Three isql runs in a fixed order, the read-back last so that it sees what the scripts granted.
// Problems in the procedures script are only logged, privileges not given or a read-back that
// failed raise the failure, and a privilege found missing becomes an Attention finding, which lets
// the rehearsal go on.
std::string SecureTheCopy(const ChecksOnTheCopy& checks, std::vector<RehearsalFinding>& findings) {
  Context& ctx = checks.ctx;
  const std::string& kit = checks.paths.kit_root;
  const std::string& copy = checks.paths.copy3;
  // The site's script is optional: when it is not in the work folder the step is skipped, with no
  // log line and no finding.
  if (ctx.host.FileExists(WorkScript(checks, kProcedureScript))) {
    const ToolRun procedures =
        checks.kit_tools.Run(rehearsal::EmbeddedScriptCommand(kit, copy, WorkScript(checks, kProcedureScript)), 0,
                             ChildEcho::LogOnly);
    for (const std::string& problem : IsqlProblems(procedures))
      LogDetail(ctx.log, "Criando a procedure dos privilégios na cópia", problem);
  }
  TextLines lines;
  lines.SetText(WithoutPasswordChanges(PrivilegesLine(ctx.credentials)) + kInfoClienteUpdate);
  SecretFile script(ctx.secret_files, WorkScript(checks, kPrivilegesScriptName));
  script.Save(lines);
  const ToolRun run = checks.kit_tools.Run(
      rehearsal::EmbeddedScriptCommand(kit, copy, script.path()), 0, ChildEcho::LogOnly);
  // Deleted as soon as isql has returned and before its problems are judged, so the throw below
  // cannot leave on disk a script built from the credentials.
  script.Delete();
  const PrivilegesScriptFailures failures = ReadPrivilegesScriptFailures(IsqlProblems(run));
  for (const std::string& problem : failures.harmless)
    LogDetail(ctx.log, "Criando os usuários e privilégios na cópia", problem);
  if (!failures.privileges_not_given.empty())
    throw Failure::Base("os privilégios não foram atribuídos: " + failures.privileges_not_given);

  // This script names the user but carries no password, so an ordinary file does, where the
  // privileges script needed a SecretFile.
  TextLines look;
  look.SetText("CONNECT " + SqlLiteral(copy) + " USER 'SYSDBA';\r\n" + RolePrivilegesQueries());
  const std::string look_name = "__privilegios.dat";
  ctx.host.WriteWholeFile(WorkScript(checks, look_name.c_str()), ctx.host.Utf8ToAnsi(look.Text()));
  std::string output;
  const ChildOutcome outcome = checks.kit_tools.Capture(
      rehearsal::EmbeddedLookCommand(kit, WorkScript(checks, look_name.c_str())), 0, ctx.log, false,
      [&output](std::string_view chunk) { output.append(chunk); }, ChildEcho::LogOnly,
      ChildOutputCode::Utf8);
  (void)ctx.host.RemoveFile(WorkScript(checks, look_name.c_str()));
  const RolePrivileges read = ReadRolePrivileges(output);
  // Both tests are needed: an answer cut short may show no error and list no missing privilege,
  // and would otherwise pass as a good result.
  if (!read.complete || !read.error.empty()) {
    // The reason is taken from the most precise source that has one: the error read in the answer,
    // then the tool's own outcome, then the fixed sentence about an answer that ended early.
    std::string why = read.error.empty() ? RunProblem("isql", outcome) : read.error;
    if (why.empty()) why = "a resposta do isql terminou antes do fim.";
    throw Failure::Base("não foi possível ler os privilégios dos papéis na cópia (" + why + ")");
  }
  for (const MissingPrivilege& missing : read.missing) {
    std::string names;
    for (const std::string& name : missing.names) names += (names.empty() ? "" : ", ") + name;
    findings.push_back({RehearsalFinding::Level::Attention,
                        "O papel " + missing.role + " não tem " + missing.privilege + " em " +
                            std::to_string(missing.objects) + " objeto(s) na cópia: " + names +
                            "."});
  }
  return "Procedures do site e privilégios na cópia do Firebird 3: os papéis SUBADMIN e USERS "
         "conferidos em " +
         std::to_string(read.tables) + " tabelas e " + std::to_string(read.views) + " visões";
}

}  // namespace updater
