#include "firebird/look_markers.h"
#include "firebird/site_survey.h"

#include <map>

#include "host/secret_files.h"
#include "firebird/tool_outcomes.h"
#include "firebird/firebird_kits.h"
#include "host/path_parts.h"
#include "program_files.h"
#include "text/sql_text.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

// The markers that open each kind of row, and the one that closes a row after a source text.
using looks::kDatabaseRow;
using looks::kMarkerLabel;
constexpr const char kConnectionRow[] = "VERIF_CONEXAO";
constexpr const char kNameRow[] = "VERIF_NOME";
constexpr const char kSourceRow[] = "VERIF_FONTE";
constexpr const char kFunctionRow[] = "VERIF_UDF";
constexpr const char kInactiveIndexRow[] = "VERIF_INDICE";
constexpr const char kSourceEnd[] = "VERIF_FIM";
constexpr const char kSourceLabel[] = "FONTE";
constexpr const char kEndLabel[] = "FIM";
constexpr const char kNull[] = "<null>";

// The queries. They read only columns that the system tables of Firebird 2.1 and 3.0 both
// have (the tests run them on Firebird 3 servers standing in for 2.1): MON$DATABASE
// (MON$PAGE_SIZE, MON$ODS_MAJOR, MON$ODS_MINOR), MON$ATTACHMENTS (MON$ATTACHMENT_ID, MON$USER,
// MON$REMOTE_ADDRESS, MON$REMOTE_PROCESS, MON$REMOTE_PROTOCOL; the server's own attachments
// have neither of the last two), RDB$RELATIONS, RDB$RELATION_FIELDS, RDB$PROCEDURES, RDB$PROCEDURE_PARAMETERS,
// RDB$TRIGGERS, RDB$FIELDS, RDB$GENERATORS, RDB$EXCEPTIONS (each with RDB$SYSTEM_FLAG),
// RDB$ROLES (by name: its system flag is younger than 2.1), RDB$FUNCTIONS (RDB$MODULE_NAME)
// and RDB$INDICES (RDB$INDEX_INACTIVE). isql's list mode prints each column on a line of its
// own, so a name of any length and a source text of many lines are read back whole.
// The database's row comes first: it tells that the database opened.
constexpr const char kConnectionQueries[] =
    "SET LIST ON;\n"
    "SELECT 'VERIF_BANCO' AS MARCA, MON$PAGE_SIZE AS PAGINA, MON$ODS_MAJOR AS ODS, "
    "MON$ODS_MINOR AS ODS_MENOR FROM MON$DATABASE;\n"
    "SELECT 'VERIF_CONEXAO' AS MARCA, MON$USER AS USUARIO, MON$REMOTE_ADDRESS AS ENDERECO, "
    "MON$REMOTE_PROCESS AS PROGRAMA "
    "FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
    "(MON$REMOTE_PROTOCOL IS NOT NULL OR MON$REMOTE_PROCESS IS NOT NULL);\n";
constexpr const char kObjectQueries[] =
    "SET BLOB ALL;\n"
    "SELECT 'VERIF_NOME' AS MARCA, IIF(RDB$VIEW_BLR IS NULL, 'tabela', 'visão') AS TIPO, "
    "RDB$RELATION_NAME AS NOME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0;\n"
    "SELECT 'VERIF_NOME' AS MARCA, 'coluna' AS TIPO, TRIM(RDB$RELATION_NAME) || '.' || "
    "TRIM(RDB$FIELD_NAME) AS NOME FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0;\n"
    "SELECT 'VERIF_NOME' AS MARCA, 'procedimento' AS TIPO, RDB$PROCEDURE_NAME AS NOME "
    "FROM RDB$PROCEDURES;\n"
    "SELECT 'VERIF_NOME' AS MARCA, 'parâmetro' AS TIPO, TRIM(RDB$PROCEDURE_NAME) || '.' || "
    "TRIM(RDB$PARAMETER_NAME) AS NOME FROM RDB$PROCEDURE_PARAMETERS;\n"
    "SELECT 'VERIF_NOME' AS MARCA, 'gatilho' AS TIPO, RDB$TRIGGER_NAME AS NOME "
    "FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0;\n"
    "SELECT 'VERIF_NOME' AS MARCA, 'domínio' AS TIPO, RDB$FIELD_NAME AS NOME FROM RDB$FIELDS "
    "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$';\n"
    "SELECT 'VERIF_NOME' AS MARCA, 'gerador' AS TIPO, RDB$GENERATOR_NAME AS NOME "
    "FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0;\n"
    "SELECT 'VERIF_NOME' AS MARCA, 'exceção' AS TIPO, RDB$EXCEPTION_NAME AS NOME "
    "FROM RDB$EXCEPTIONS WHERE RDB$SYSTEM_FLAG = 0;\n"
    "SELECT 'VERIF_NOME' AS MARCA, 'papel' AS TIPO, RDB$ROLE_NAME AS NOME FROM RDB$ROLES "
    "WHERE RDB$ROLE_NAME NOT STARTING WITH 'RDB$';\n"
    "SELECT 'VERIF_FONTE' AS MARCA, 'procedimento' AS TIPO, RDB$PROCEDURE_NAME AS NOME, "
    "RDB$PROCEDURE_SOURCE AS FONTE, 'VERIF_FIM' AS FIM FROM RDB$PROCEDURES "
    "WHERE RDB$PROCEDURE_SOURCE IS NOT NULL;\n"
    "SELECT 'VERIF_FONTE' AS MARCA, 'gatilho' AS TIPO, RDB$TRIGGER_NAME AS NOME, "
    "RDB$TRIGGER_SOURCE AS FONTE, 'VERIF_FIM' AS FIM FROM RDB$TRIGGERS "
    "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$TRIGGER_SOURCE IS NOT NULL;\n"
    "SELECT 'VERIF_FONTE' AS MARCA, 'visão' AS TIPO, RDB$RELATION_NAME AS NOME, "
    "RDB$VIEW_SOURCE AS FONTE, 'VERIF_FIM' AS FIM FROM RDB$RELATIONS "
    "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_SOURCE IS NOT NULL;\n"
    "SELECT 'VERIF_UDF' AS MARCA, RDB$FUNCTION_NAME AS NOME, RDB$MODULE_NAME AS MODULO "
    "FROM RDB$FUNCTIONS WHERE RDB$MODULE_NAME IS NOT NULL;\n"
    "SELECT 'VERIF_INDICE' AS MARCA, RDB$INDEX_NAME AS NOME, RDB$RELATION_NAME AS TABELA "
    "FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1;\n";

using Row = std::map<std::string, std::string>;

/// "LABEL   value": the label (capitals, digits, '_', '$' from the first column) and the value
/// without its padding; an empty label for any other line.
std::pair<std::string, std::string> Field(const std::string& line) {
  std::size_t end = 0;
  while (end < line.size() && ((line[end] >= 'A' && line[end] <= 'Z') ||
                               (line[end] >= '0' && line[end] <= '9') || line[end] == '_' ||
                               line[end] == '$'))
    ++end;
  if (end == 0 || end == line.size() || line[end] != ' ') return {"", ""};
  std::string value = Trim(line.substr(end));
  if (value == kNull) value.clear();
  return {line.substr(0, end), value};
}

struct Answer {
  std::vector<Row> rows;
  std::vector<std::string> errors;  // the line isql printed after each "Statement failed"
};

Answer ReadRows(std::string_view output) {
  TextLines text;
  text.SetText(std::string(output));
  const std::vector<std::string>& lines = text.lines();
  Answer answer;
  Row row;
  const auto close_row = [&] {
    if (row.count(kMarkerLabel)) answer.rows.push_back(row);
    row.clear();
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with(kIsqlStatementFailed)) {
      close_row();
      for (++i; i < lines.size() && Trim(lines[i]).empty(); ++i) {
      }
      if (i < lines.size()) answer.errors.push_back(Trim(lines[i]));
      continue;
    }
    if (Trim(line).empty()) {
      close_row();
      continue;
    }
    const auto [label, value] = Field(line);
    if (label.empty()) continue;
    if (label == kMarkerLabel) close_row();
    if (label == kSourceLabel) {  // the blob's id, then its text up to the row's end marker
      std::string source;
      for (++i; i < lines.size(); ++i) {
        const auto [next_label, next_value] = Field(lines[i]);
        if (next_label == kEndLabel && next_value == kSourceEnd) break;
        source += (source.empty() ? "" : "\n") + lines[i];
      }
      row[kSourceLabel] = source;
      continue;
    }
    row[label] = value;
  }
  close_row();
  return answer;
}

int Number(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::string SurveyQueries() { return std::string(kConnectionQueries) + kObjectQueries; }

std::string ConnectionQueries() { return kConnectionQueries; }

SiteSurvey ReadSurvey(std::string_view output) {
  const Answer answer = ReadRows(output);
  SiteSurvey survey;
  for (const Row& row : answer.rows) {
    const std::string& marker = row.at(kMarkerLabel);
    const auto field = [&row](const char* label) {
      const auto found = row.find(label);
      return found == row.end() ? std::string() : found->second;
    };
    if (marker == kDatabaseRow) {
      survey.answered = true;
      survey.page_size = static_cast<std::uint32_t>(Number(field("PAGINA")));
      survey.ods_major = Number(field("ODS"));
      survey.ods_minor = Number(field("ODS_MENOR"));
    } else if (marker == kConnectionRow) {
      survey.other_connections.push_back({field("USUARIO"), field("ENDERECO"), field("PROGRAMA")});
    } else if (marker == kNameRow) {
      survey.names.push_back({field("TIPO"), field("NOME")});
    } else if (marker == kSourceRow) {
      survey.sources.push_back({field("TIPO"), field("NOME"), field(kSourceLabel)});
    } else if (marker == kFunctionRow) {
      survey.external_functions.push_back({field("NOME"), field("MODULO")});
    } else if (marker == kInactiveIndexRow) {
      survey.inactive_indices.push_back({field("TABELA"), field("NOME")});
    }
  }
  if (!survey.answered && !answer.errors.empty()) survey.refusal = answer.errors.front();
  if (survey.answered) survey.failed_queries = FailedStatements(output);
  return survey;
}

}  // namespace updater
