/*
 * Puts one query to a Firebird 2.1 database by saving a connecting script to a file, running isql
 * on it and deleting the file before returning. The overload that returns a string wraps the
 * streaming one and drops its ChildOutcome, so a caller that must tell a failed run from an empty
 * answer needs the streaming form.
 */
#include "rehearsal/legacy_queries.h"

#include "firebird/firebird_kits.h"
#include "host/path_parts.h"
#include "text/sql_text.h"
#include "text/text_lines.h"

namespace updater {

ChildOutcome AskThe21Server(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                            const Credentials& credentials, const std::string& database,
                            const std::string& query, const ChildOutputObserver& answer) {
  TextLines script;
  // The query is appended unchanged after the CONNECT, so it must bring its own statement
  // terminators.
  script.SetText("SET SQL DIALECT 3;\r\nCONNECT " +
                 SqlLiteral(kits::kFirebird21Endpoint + database) + " USER 'SYSDBA' PASSWORD " +
                 SqlLiteral(credentials.LegacySysdbaPassword) + ";\r\n" + query);
  SecretFile file(secrets, paths::InFolderAsWritten(state.AppDir, "__consulta.dat"));
  file.Save(script);
  const ChildOutcome outcome =
      tools.Capture(kits::IsqlLookCommand(state.InstallRoot, kits::Kit::Firebird21, file.path()), 0,
                    tools.log(), false, answer, ChildEcho::CallerOnly, ChildOutputCode::Utf8);
  file.Delete();
  return outcome;
}

std::string AskThe21Server(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                           const Credentials& credentials, const std::string& database,
                           const std::string& query) {
  std::string output;
  (void)AskThe21Server(tools, secrets, state, credentials, database, query,
                       [&output](std::string_view chunk) { output.append(chunk); });
  return output;
}

}  // namespace updater
