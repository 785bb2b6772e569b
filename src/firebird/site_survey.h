#pragma once

// What the program asks the 2.1 server about the database (the queries and the reading of their
// answer; site_look.h runs them): the database's page size and on-disk structure, the other
// connections, the names of the objects, the sources of procedures, triggers and views, the
// external functions and the inactive indices. Only reads.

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
  std::string address;  // "" for a connection without one (a local protocol)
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

/// The queries, without the CONNECT: the database's row, the other connections, and what the
/// site check reports of the objects.
std::string SurveyQueries();
/// The database's row and the other connections only.
std::string ConnectionQueries();

/// Reads isql's answer to the script (its list mode: one "LABEL value" line a column, a blank
/// line between rows, a text blob's lines after its id).
SiteSurvey ReadSurvey(std::string_view output);


}  // namespace updater
