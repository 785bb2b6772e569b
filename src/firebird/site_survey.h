#pragma once

// What the site check asks the 2.1 server about the database, with the 2.1 kit's isql and one
// script that connects by itself (the password is in the script, never on a command line):
// the database's page size and on-disk structure, the other connections, the names of the
// objects, the sources of procedures, triggers and views, the external functions and the
// inactive indices. Only reads; every answer goes to the run log only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run_context.h"

namespace updater {

struct SurveyedObject {
  std::string kind;  // "tabela", "coluna", "procedimento", ... as the report names it
  std::string name;
};
struct SurveyedSource {
  std::string kind;
  std::string name;
  std::string text;
};
struct SurveyedConnection {
  std::string user;
  std::string program;  // "" when the server does not know it
};
struct SurveyedFunction {
  std::string name;
  std::string module;
};

struct SiteSurvey {
  bool answered = false;       // the server let SYSDBA in
  std::string refusal;         // otherwise why not: isql's message, or why isql did not run
  std::uint32_t page_size = 0;
  int ods_major = 0;
  int ods_minor = 0;
  std::vector<SurveyedConnection> other_connections;
  std::vector<SurveyedObject> names;
  std::vector<SurveyedSource> sources;
  std::vector<SurveyedFunction> external_functions;
  std::vector<SurveyedObject> inactive_indices;  // kind: the table
  /// Once connected, what isql said of each query the server refused: what that query looks
  /// for was not checked.
  std::vector<std::string> failed_queries;
};

/// The script, without its CONNECT line.
std::string SurveyQueries();

/// Reads isql's answer to the script (its list mode: one "LABEL value" line a column, a blank
/// line between rows, a text blob's lines after its id).
SiteSurvey ReadSurvey(std::string_view output);

/// Writes the script `{AppDir}\__verificacao.dat`, runs it through the runner in the log-only
/// mode and deletes it as soon as isql returns.
SiteSurvey SurveySite(Context& ctx);

}  // namespace updater
