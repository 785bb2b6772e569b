/*
 * Asks the database, through isql, which tables and views the roles still lack a needed privilege
 * on, and turns the answer into warnings or one log line. CheckRolePrivileges drives it: it puts a
 * CONNECT before the text of RolePrivilegesQueries, runs that script from a secret file and hands
 * the captured output to ReadRolePrivileges. The query text and the reader share the row markers
 * and the column order, so a change to one needs the same change in the other. A gap found, or an
 * answer that cannot be read, ends as a warning in the findings.
 */
#include "firebird/look_markers.h"
#include "firebird/role_privileges.h"

#include <cstddef>
#include <sstream>

#include "firebird/command_runner.h"
#include "firebird/firebird_kits.h"
#include "firebird/tool_outcomes.h"
#include "host/path_parts.h"
#include "host/secret_files.h"
#include "program_files.h"
#include "text/sql_text.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

// The markers that open the rows of the answer.
constexpr const char* kCountsRow = looks::kPrivilegeCountsRow;
// The reader compares a marker with the first blank-separated word of a line, so a marker must
// stay one word.
constexpr const char kMissingRow[] = "PRIV_FALTA";
constexpr const char kEndRow[] = "PRIV_FIM";
// Limits the names only: a privilege missing on 37 objects is reported as 37, with the first 10
// named.
constexpr std::size_t kObjectsNamed = 10;

constexpr const char kUnread[] = "os privilégios dos papéis SUBADMIN e USERS não foram conferidos";

// The user tables and views: no system object, none of the PLG$ tables that a database which
// is its own security database holds (the users' password verifiers).
constexpr const char kUserObjects[] =
    "COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$RELATION_NAME NOT STARTING WITH 'PLG$'";

/// The needed privileges as rows of a derived table: order, role, privilege code, its name,
/// whether views count.
std::string NeededRows() {
  std::string rows;
  int order = 0;
  for (const NeededPrivilege& needed : kNeededPrivileges) {
    // The order starts at 1 and the UNION ALL goes before each row but the first.
    if (order++ > 0) rows += " UNION ALL ";
    rows += "SELECT " + std::to_string(order) + ", " +
            SqlLiteral(needed.role) + ", " + SqlLiteral(std::string(1, needed.code)) + ", " +
            SqlLiteral(needed.privilege) + ", " + (needed.views ? "1" : "0") +
            " FROM RDB$DATABASE";
  }
  return rows;
}

std::vector<std::string> Words(const std::string& line, std::size_t count, std::string* rest) {
  std::istringstream in(line);
  std::vector<std::string> words;
  // The size is tested before the read; the other way round, one word too many would be taken from
  // the stream and lost to `rest`. With a count of 4, "PRIV_FALTA USERS SELECT 12 MY TABLE" leaves
  // "MY TABLE", so a name with blanks stays whole.
  for (std::string word; words.size() < count && in >> word;) words.push_back(word);
  std::string tail;
  std::getline(in, tail);
  *rest = Trim(tail);
  return words;
}

std::uint64_t Number(const std::string& text) {
  try {
    return std::stoull(text);
  } catch (...) {
    // Text that is no number, or one too large, counts as 0 instead of ending the check.
    return 0;
  }
}

std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

}  // namespace

// FALTAS pairs each needed privilege with each user object it applies to and keeps the pairs
// without a grant; a grant on single columns does not count, hence the test of RDB$FIELD_NAME.
// TOTAL is counted before the outer query cuts the rows by N. The end marker is selected last, so
// its presence shows that the output reached its end.
std::string RolePrivilegesQueries() {
  return std::string("SET HEADING OFF;\r\n") +
         "SELECT '" + kCountsRow + "', COALESCE(SUM(IIF(R.RDB$VIEW_BLR IS NULL, 1, 0)), 0), "
         "COALESCE(SUM(IIF(R.RDB$VIEW_BLR IS NULL, 0, 1)), 0) FROM RDB$RELATIONS R WHERE " +
         kUserObjects + ";\r\n" +
         "WITH PEDIDOS (ORDEM, PAPEL, PRIVILEGIO, NOME, VISOES) AS (" + NeededRows() + "), "
         "FALTAS AS (SELECT P.ORDEM, P.PAPEL, P.NOME, TRIM(R.RDB$RELATION_NAME) AS OBJETO, "
         "ROW_NUMBER() OVER (PARTITION BY P.ORDEM ORDER BY R.RDB$RELATION_NAME) AS N, "
         "COUNT(*) OVER (PARTITION BY P.ORDEM) AS TOTAL "
         "FROM PEDIDOS P JOIN RDB$RELATIONS R ON P.VISOES = 1 OR R.RDB$VIEW_BLR IS NULL "
         "WHERE " + kUserObjects + " AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES U "
         "WHERE U.RDB$USER = P.PAPEL AND U.RDB$USER_TYPE = 13 "
         "AND U.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND U.RDB$OBJECT_TYPE = 0 "
         "AND U.RDB$PRIVILEGE = P.PRIVILEGIO AND U.RDB$FIELD_NAME IS NULL)) "
         "SELECT '" + kMissingRow + "', PAPEL, NOME, TOTAL, OBJETO FROM FALTAS WHERE N <= " +
         std::to_string(kObjectsNamed) + " ORDER BY ORDEM, N;\r\n" +
         "SELECT '" + kEndRow + "' FROM RDB$DATABASE;\r\n";
}

RolePrivileges ReadRolePrivileges(std::string_view output) {
  RolePrivileges read;
  const std::vector<std::string> failed = FailedStatements(output);
  if (!failed.empty()) read.error = failed.front();
  TextLines lines;
  lines.SetText(std::string(output));
  bool counted = false, ended = false;
  for (const std::string& raw : lines.lines()) {
    std::string rest;
    const std::vector<std::string> words = Words(Trim(raw), 4, &rest);
    if (words.empty()) continue;
    if (words[0] == kCountsRow && words.size() >= 3) {
      read.tables = Number(words[1]);
      read.views = Number(words[2]);
      counted = true;
    } else if (words[0] == kMissingRow && words.size() == 4 && !rest.empty()) {
      // Relies on the rows coming sorted by ORDEM: a change of role or privilege opens a new
      // entry, and the rows that follow only add their names to it.
      if (read.missing.empty() || read.missing.back().role != words[1] ||
          read.missing.back().privilege != words[2])
        read.missing.push_back({words[1], words[2], Number(words[3]), {}});
      if (read.missing.back().names.size() < kObjectsNamed) read.missing.back().names.push_back(rest);
    } else if (words[0] == kEndRow && words.size() == 1) {
      ended = true;
    }
  }
  // No missing rows alone proves nothing, since a cut answer looks the same; both the counts and
  // the end marker must have been seen.
  read.complete = counted && ended;
  return read;
}

void CheckRolePrivileges(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                         const Credentials& credentials, RunFindings& findings) {
  TextLines script;
  script.SetText("CONNECT " + SqlLiteral(kits::kFirebird3Endpoint + state.ConfiguredDatabase) +
                 " USER 'SYSDBA' PASSWORD " + SqlLiteral(credentials.SysdbaPassword) +
                 ";\r\n" + RolePrivilegesQueries());
  // The script holds the SYSDBA password, so it is written through SecretFile and deleted as soon
  // as isql returns, before the answer is read.
  SecretFile file(secrets, paths::InFolderAsWritten(state.AppDir, kLoginCheckScriptName));
  file.Save(script);
  std::string output;
  // The names come as the database keeps them, in UTF-8 (the connection has no character set).
  RunLog& log = tools.log();
  const ChildOutcome outcome = tools.Capture(
      kits::IsqlLookCommand(state.InstallRoot, kits::Kit::Firebird30, file.path()), 0, log, false,
      [&output](std::string_view chunk) { output.append(chunk); }, ChildEcho::LogOnly,
      ChildOutputCode::Utf8);
  file.Delete();
  const RolePrivileges read = ReadRolePrivileges(output);
  if (!read.error.empty() || !read.complete) {
    // The most specific reason wins: a failed statement, then a problem of the isql run, then an
    // answer that was cut short. Missing rows read so far are not reported in this case.
    std::string why = read.error;
    if (why.empty()) why = RunProblem("isql", outcome);
    if (why.empty()) why = "a resposta do isql terminou antes do fim.";
    return Warn(log, findings, kUnread, why);
  }
  for (const MissingPrivilege& missing : read.missing) {
    Warn(log, findings,
         "o papel " + missing.role + " não tem " + missing.privilege + " em " +
             std::to_string(missing.objects) + " objeto(s)",
         Listed(missing.names));
  }
  if (read.missing.empty()) {
    log.Add("Conferência: os papéis SUBADMIN e USERS têm os privilégios pedidos em " +
                std::to_string(read.tables) + " tabelas e " + std::to_string(read.views) +
                " visões.");
  }
}

}  // namespace updater
