#include "firebird/privileges_script.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "text/sql_text.h"

namespace updater {
namespace {

/// A statement of the line that gives privileges: a role grant to a user, or a call of a
/// procedure of the site's. Fixed texts: none of them holds a password, so a report may name
/// them.
struct GivingStatement {
  const char* text;       // without its semicolon
  const char* procedure;  // the procedure it calls; nullptr for a role grant
  const char* role;       // the role a grant gives, and to whom
  const char* user;
};

constexpr GivingStatement kGivingStatements[] = {
    {"GRANT RDB$ADMIN TO VIRORODIRIVO", nullptr, "RDB$ADMIN", "VIRORODIRIVO"},
    {"GRANT SUBADMIN TO VGSUBADMINSAUDE", nullptr, "SUBADMIN", "VGSUBADMINSAUDE"},
    {"GRANT USERS TO VGUSERSAUDE", nullptr, "USERS", "VGUSERSAUDE"},
    {"EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'SUBADMIN')",
     "SP_ROLES_ALL_PRIVILEGES", nullptr, nullptr},
    {"EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'USERS')", "SP_ROLES_ALL_PRIVILEGES",
     nullptr, nullptr},
    {"EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'TABLES', 'SELECT', 'USERS', 'N')",
     "SP_ROLES_PRIVILEGES", nullptr, nullptr},
    {"EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'VIEWS', 'SELECT', 'USERS', 'N')",
     "SP_ROLES_PRIVILEGES", nullptr, nullptr},
    {"EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('GRANT', 'SUBADMIN', 'N')",
     "SP_ROLES_ALL_PRIVILEGES", nullptr, nullptr},
};

// How Firebird 3 words a role grant that it refused ("unsuccessful metadata update -GRANT
// failed -SQL role SUBADMIN does not exist").
constexpr std::string_view kGrantFailed = "GRANT failed";

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

/// Where `name` last stands in `text` as a whole name (not inside a longer one), or npos.
std::size_t LastAsName(std::string_view text, std::string_view name) {
  for (std::size_t at = text.rfind(name); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : text.rfind(name, at - 1)) {
    const std::size_t end = at + name.size();
    if ((at == 0 || !IsNameCharacter(text[at - 1])) &&
        (end == text.size() || !IsNameCharacter(text[end])))
      return at;
  }
  return std::string_view::npos;
}

/// The procedure of the line that a failure is of: of those it names, the one named last, since
/// Firebird lists the procedure a statement called after those that procedure called ("-At
/// procedure 'INNER' ... At procedure 'OUTER'"); "" when it names none.
std::string ProcedureOf(std::string_view failure) {
  std::string procedure;
  std::size_t last = 0;
  for (const GivingStatement& statement : kGivingStatements) {
    if (!statement.procedure) continue;
    const std::size_t at = LastAsName(failure, statement.procedure);
    if (at != std::string_view::npos && (procedure.empty() || at > last)) {
      procedure = statement.procedure;
      last = at;
    }
  }
  return procedure;
}

/// The role grants that a refused grant can be: those whose role or user it names, or all.
std::vector<const GivingStatement*> GrantsNamedBy(std::string_view failure) {
  std::vector<const GivingStatement*> named, all;
  for (const GivingStatement& statement : kGivingStatements) {
    if (statement.procedure) continue;
    all.push_back(&statement);
    if (LastAsName(failure, statement.role) != std::string_view::npos ||
        LastAsName(failure, statement.user) != std::string_view::npos)
      named.push_back(&statement);
  }
  return named.empty() ? all : named;
}

/// The calls of `procedure` that its first failure can be, when `failed` of its calls failed:
/// the k calls, all but the last (failed - 1) of them, which the later failures take.
std::vector<const GivingStatement*> CallsItCanBe(const std::string& procedure, std::size_t failed) {
  std::vector<const GivingStatement*> calls;
  for (const GivingStatement& statement : kGivingStatements)
    if (statement.procedure && procedure == statement.procedure) calls.push_back(&statement);
  const std::size_t can_be = calls.size() > failed ? calls.size() - failed + 1 : 1;
  calls.resize(std::min(calls.size(), can_be));
  return calls;
}

std::string Named(const std::vector<const GivingStatement*>& statements) {
  std::string names;
  for (const GivingStatement* statement : statements)
    names += (names.empty() ? "" : " ou ") + std::string(statement->text);
  return names;
}

}  // namespace

std::string PrivilegesLine(const Credentials& c) {
  std::string line =
      "CREATE ROLE SUBADMIN; "
      "CREATE ROLE USERS; "
      "CREATE USER VIRORODIRIVO    PASSWORD " + SqlLiteral(c.AppAdminPassword) +
      " ACTIVE GRANT ADMIN ROLE; "
      "CREATE USER VGSUBADMINSAUDE PASSWORD " + SqlLiteral(c.AppSubAdminPassword) + "; "
      "CREATE USER VGUSERSAUDE     PASSWORD " + SqlLiteral(c.AppUserPassword) + "; ";
  for (const GivingStatement& statement : kGivingStatements) line += statement.text + std::string("; ");
  return line + "ALTER CURRENT USER SET PASSWORD " + SqlLiteral(c.SysdbaPassword) + ";";
}

PrivilegesScriptFailures ReadPrivilegesScriptFailures(const std::vector<std::string>& failures) {
  PrivilegesScriptFailures read;
  for (const std::string& failure : failures) {
    const std::string procedure = ProcedureOf(failure);
    const bool grant = procedure.empty() && failure.find(kGrantFailed) != std::string::npos;
    if (procedure.empty() && !grant) {
      read.harmless.push_back(failure);
      continue;
    }
    if (!read.privileges_not_given.empty()) continue;
    if (grant) {
      read.privileges_not_given = Named(GrantsNamedBy(failure)) + ": " + failure;
      continue;
    }
    const std::size_t failed = static_cast<std::size_t>(
        std::count_if(failures.begin(), failures.end(),
                      [&procedure](const std::string& f) { return ProcedureOf(f) == procedure; }));
    read.privileges_not_given = Named(CallsItCanBe(procedure, failed)) + ": " + failure;
  }
  return read;
}

}  // namespace updater
