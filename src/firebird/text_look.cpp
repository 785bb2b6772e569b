#include "firebird/text_look.h"

#include <cstddef>

#include "firebird/firebird_kits.h"
#include "firebird/list_mode_rows.h"
#include "firebird/tool_outcomes.h"
#include "host/path_parts.h"
#include "host/secret_files.h"
#include "program_files.h"
#include "text/sql_text.h"
#include "text/text_lines.h"

namespace updater {
namespace {

// --- The script ---------------------------------------------------------------------------------
//
// One EXECUTE BLOCK returns rows of two columns, M (what the row is) and B (bytes, which isql's
// list mode prints in hexadecimal):
//   K  a metadata text begins: B is its code (below)    O  the object's owner (a table, a procedure)
//   N  the object's name; for a name code, the name is the text itself
//   T  the values of a column follow: B is its table    C  the column's name
//   V  a text's first piece (at most 32 000 bytes)      W  its next piece
//   E  the end of the answer
// A blob is read in SUBSTRING pieces, since isql cannot cast a longer blob to a string. Only
// columns that the system tables of Firebird 2.1 and 3.0 both have are read (the tests run the
// script on Firebird 3 servers standing in for 2.1); the descriptions of generators and roles
// and the parameters' defaults came with Firebird 2.0's on-disk structure. Names that begin with
// RDB$ are the engine's own (the domains of columns, the indices of constraints): they are ASCII,
// and a restore may number them anew.

struct MetadataQuery {
  const char* code;
  const char* label;   // how a report names the kind of text
  const char* owner;   // the owner's column, or NULL
  const char* name;    // the name's column, or NULL
  const char* text;    // the text blob's column; nullptr for a name, which is its own text
  const char* from;    // FROM ... WHERE ...
};

constexpr const char kUserRelation[] = "COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0";
#define RELATION_FIELDS                                                          \
  "RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = "         \
  "RF.RDB$RELATION_NAME "
#define FIELD_SOURCE " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "

const MetadataQuery kMetadataQueries[] = {
    {"NT", "nome da tabela", "NULL", "RDB$RELATION_NAME", nullptr,
     "RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"},
    {"NV", "nome da visão", "NULL", "RDB$RELATION_NAME", nullptr,
     "RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NOT NULL"},
    {"NC", "nome da coluna", "RF.RDB$RELATION_NAME", "RF.RDB$FIELD_NAME", nullptr,
     RELATION_FIELDS "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"},
    {"NP", "nome do procedimento", "NULL", "RDB$PROCEDURE_NAME", nullptr, "RDB$PROCEDURES"},
    {"NA", "nome do parâmetro", "RDB$PROCEDURE_NAME", "RDB$PARAMETER_NAME", nullptr,
     "RDB$PROCEDURE_PARAMETERS"},
    {"NG", "nome do gatilho", "NULL", "RDB$TRIGGER_NAME", nullptr,
     "RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
    {"ND", "nome do domínio", "NULL", "RDB$FIELD_NAME", nullptr,
     "RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FIELD_NAME NOT STARTING WITH "
     "'RDB$'"},
    {"NS", "nome do gerador", "NULL", "RDB$GENERATOR_NAME", nullptr,
     "RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
    {"NE", "nome da exceção", "NULL", "RDB$EXCEPTION_NAME", nullptr,
     "RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
    {"NI", "nome do índice", "RDB$RELATION_NAME", "RDB$INDEX_NAME", nullptr,
     "RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$INDEX_NAME NOT STARTING WITH "
     "'RDB$'"},
    {"NR", "nome do papel", "NULL", "RDB$ROLE_NAME", nullptr,
     "RDB$ROLES WHERE RDB$ROLE_NAME NOT STARTING WITH 'RDB$'"},
    {"NF", "nome da função", "NULL", "RDB$FUNCTION_NAME", nullptr,
     "RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
    {"DB", "descrição do banco de dados", "NULL", "NULL", "RDB$DESCRIPTION", "RDB$DATABASE"},
    {"DT", "descrição da tabela", "NULL", "RDB$RELATION_NAME", "RDB$DESCRIPTION",
     "RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"},
    {"DV", "descrição da visão", "NULL", "RDB$RELATION_NAME", "RDB$DESCRIPTION",
     "RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NOT NULL"},
    {"DC", "descrição da coluna", "RF.RDB$RELATION_NAME", "RF.RDB$FIELD_NAME",
     "RF.RDB$DESCRIPTION", RELATION_FIELDS "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"},
    {"DD", "descrição do domínio", "NULL", "RDB$FIELD_NAME", "RDB$DESCRIPTION",
     "RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FIELD_NAME NOT STARTING WITH "
     "'RDB$'"},
    {"DP", "descrição do procedimento", "NULL", "RDB$PROCEDURE_NAME", "RDB$DESCRIPTION",
     "RDB$PROCEDURES"},
    {"DA", "descrição do parâmetro", "RDB$PROCEDURE_NAME", "RDB$PARAMETER_NAME",
     "RDB$DESCRIPTION", "RDB$PROCEDURE_PARAMETERS"},
    {"DG", "descrição do gatilho", "NULL", "RDB$TRIGGER_NAME", "RDB$DESCRIPTION",
     "RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
    {"DE", "descrição da exceção", "NULL", "RDB$EXCEPTION_NAME", "RDB$DESCRIPTION",
     "RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
    {"DS", "descrição do gerador", "NULL", "RDB$GENERATOR_NAME", "RDB$DESCRIPTION",
     "RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
    {"DI", "descrição do índice", "RDB$RELATION_NAME", "RDB$INDEX_NAME", "RDB$DESCRIPTION",
     "RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$INDEX_NAME NOT STARTING WITH "
     "'RDB$'"},
    {"DR", "descrição do papel", "NULL", "RDB$ROLE_NAME", "RDB$DESCRIPTION",
     "RDB$ROLES WHERE RDB$ROLE_NAME NOT STARTING WITH 'RDB$'"},
    {"DF", "descrição da função", "NULL", "RDB$FUNCTION_NAME", "RDB$DESCRIPTION",
     "RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
    {"FP", "fonte do procedimento", "NULL", "RDB$PROCEDURE_NAME", "RDB$PROCEDURE_SOURCE",
     "RDB$PROCEDURES"},
    // The triggers of CHECK constraints (system flag 3) hold the constraints' sources.
    {"FG", "fonte do gatilho", "NULL", "RDB$TRIGGER_NAME", "RDB$TRIGGER_SOURCE",
     "RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) IN (0, 3)"},
    {"FV", "fonte da visão", "NULL", "RDB$RELATION_NAME", "RDB$VIEW_SOURCE",
     "RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"},
    {"FC", "cálculo da coluna", "RF.RDB$RELATION_NAME", "RF.RDB$FIELD_NAME",
     "F.RDB$COMPUTED_SOURCE",
     RELATION_FIELDS FIELD_SOURCE "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"},
    {"PC", "valor padrão da coluna", "RF.RDB$RELATION_NAME", "RF.RDB$FIELD_NAME",
     "RF.RDB$DEFAULT_SOURCE", RELATION_FIELDS "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"},
    {"PD", "valor padrão do domínio", "NULL", "RDB$FIELD_NAME", "RDB$DEFAULT_SOURCE",
     "RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FIELD_NAME NOT STARTING WITH "
     "'RDB$'"},
    {"VD", "validação do domínio", "NULL", "RDB$FIELD_NAME", "RDB$VALIDATION_SOURCE",
     "RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FIELD_NAME NOT STARTING WITH "
     "'RDB$'"},
    {"PA", "valor padrão do parâmetro", "RDB$PROCEDURE_NAME", "RDB$PARAMETER_NAME",
     "RDB$DEFAULT_SOURCE", "RDB$PROCEDURE_PARAMETERS"},
};
#undef RELATION_FIELDS
#undef FIELD_SOURCE

// The rows that open a metadata text; the owner only when there is one.
constexpr const char kOpenText[] =
    "    M = 'K'; B = '%CODE%'; SUSPEND;\n"
    "    IF (O IS NOT NULL) THEN BEGIN M = 'O'; B = O; SUSPEND; END\n"
    "    M = 'N'; B = N; SUSPEND;\n";
// The pieces of the text T, one at least (an empty text is one empty piece).
constexpr const char kTextPieces[] =
    "    M = 'V'; P = 1; L = OCTET_LENGTH(T);\n"
    "    WHILE (P = 1 OR P <= L) DO BEGIN\n"
    "      B = CAST(SUBSTRING(T FROM P FOR 32000) AS VARCHAR(32000) CHARACTER SET OCTETS);\n"
    "      SUSPEND; M = 'W'; P = P + 32000;\n"
    "    END\n";

// Every value of every UNICODE_FSS text column (character set 3) of the user tables; a CHAR's
// padding is left out, since a restore may pad it otherwise.
constexpr const char kColumnValues[] =
    "  FOR SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, TRIM(RF.RDB$RELATION_NAME),\n"
    "      TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE\n"
    "    FROM RDB$RELATION_FIELDS RF\n"
    "    JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME\n"
    "    JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
    "    WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL\n"
    "      AND R.RDB$EXTERNAL_FILE IS NULL AND F.RDB$COMPUTED_BLR IS NULL\n"
    "      AND F.RDB$CHARACTER_SET_ID = 3\n"
    "      AND (F.RDB$FIELD_TYPE IN (14, 37) OR (F.RDB$FIELD_TYPE = 261 AND "
    "F.RDB$FIELD_SUB_TYPE = 1))\n"
    "    INTO :O, :N, :QT, :QC, :Y DO\n"
    "  BEGIN\n"
    "    M = 'T'; B = O; SUSPEND; M = 'C'; B = N; SUSPEND;\n"
    "    S = '\"' || REPLACE(QC, '\"', '\"\"') || '\"';\n"
    "    IF (Y = 14) THEN S = 'TRIM(TRAILING FROM ' || S || ')';\n"
    "    S = 'SELECT ' || S || ' FROM \"' || REPLACE(QT, '\"', '\"\"') || '\" WHERE \"' ||\n"
    "      REPLACE(QC, '\"', '\"\"') || '\" IS NOT NULL';\n"
    "    FOR EXECUTE STATEMENT S INTO :T DO\n"
    "    BEGIN\n"
    "%PIECES%"
    "    END\n"
    "  END\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string MetadataLoop(const MetadataQuery& query) {
  std::string loop = std::string("  FOR SELECT ") + query.owner + ", " + query.name;
  if (query.text) loop += std::string(", ") + query.text;
  loop += std::string(" FROM ") + query.from;
  if (query.text) {
    loop += std::string(query.from).find(" WHERE ") == std::string::npos ? " WHERE " : " AND ";
    loop += std::string(query.text) + " IS NOT NULL";
  }
  loop += query.text ? " INTO :O, :N, :T DO\n" : " INTO :O, :N DO\n";
  loop += "  BEGIN\n" + Replaced(kOpenText, "%CODE%", query.code);
  if (query.text) loop += kTextPieces;
  return loop + "  END\n";
}

const MetadataQuery* QueryOf(const std::string& code) {
  for (const MetadataQuery& query : kMetadataQueries)
    if (code == query.code) return &query;
  return nullptr;
}

// --- The answer ---------------------------------------------------------------------------------

/// A name without the blanks that pad its CHAR column.
std::string Unpadded(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

std::uint64_t TextPrint::HashAfter(RestoreCharset charset) const {
  switch (charset) {
    case RestoreCharset::Iso8859_1: return from_iso;
    case RestoreCharset::Win1252: return from_win;
    case RestoreCharset::None: break;
  }
  return as_is;
}

TextPrint PrintOf(std::string_view bytes) {
  TextPrint print;
  print.kind = KindOf(bytes);
  print.win1252_punctuation = HoldsWin1252Punctuation(bytes);
  print.as_is = TextHash(bytes);
  // ASCII is its own conversion; only accented texts need the converted hashes worked out.
  print.from_iso = print.kind == TextKind::Ascii
                       ? print.as_is
                       : TextHash(ConvertedBy(RestoreCharset::Iso8859_1, bytes));
  print.from_win = print.kind == TextKind::Ascii
                       ? print.as_is
                       : TextHash(ConvertedBy(RestoreCharset::Win1252, bytes));
  return print;
}

std::uint64_t ColumnValues::SumAfter(RestoreCharset charset) const {
  switch (charset) {
    case RestoreCharset::Iso8859_1: return sum_from_iso;
    case RestoreCharset::Win1252: return sum_from_win;
    case RestoreCharset::None: break;
  }
  return sum_as_is;
}

std::string MetadataTextLabel(const MetadataText& text) {
  const MetadataQuery* query = QueryOf(text.code);
  std::string label = query ? query->label : text.code;
  if (!text.owner.empty() || !text.name.empty()) label.push_back(' ');
  if (!text.owner.empty()) {
    label.append(Displayable(text.owner));
    label.push_back('.');
  }
  label.append(Displayable(text.name));
  return label;
}

std::string ColumnLabel(const ColumnValues& column) {
  return Displayable(column.table) + "." + Displayable(column.column);
}

std::string TextLookQueries() {
  std::string script =
      "SET LIST ON;\n"
      "SET TERM ^ ;\n"
      "EXECUTE BLOCK RETURNS (M CHAR(1), B VARCHAR(32000) CHARACTER SET OCTETS) AS\n"
      "  DECLARE O VARCHAR(100) CHARACTER SET OCTETS;\n"
      "  DECLARE N VARCHAR(100) CHARACTER SET OCTETS;\n"
      "  DECLARE T BLOB SUB_TYPE 1 CHARACTER SET OCTETS;\n"
      "  DECLARE P INTEGER;\n"
      "  DECLARE L INTEGER;\n"
      "  DECLARE Y SMALLINT;\n"
      "  DECLARE QT VARCHAR(31) CHARACTER SET UNICODE_FSS;\n"
      "  DECLARE QC VARCHAR(31) CHARACTER SET UNICODE_FSS;\n"
      "  DECLARE S VARCHAR(500);\n"
      "BEGIN\n";
  for (const MetadataQuery& query : kMetadataQueries) script += MetadataLoop(query);
  script += Replaced(kColumnValues, "%PIECES%", kTextPieces);
  script +=
      "  M = 'E'; B = NULL; SUSPEND;\n"
      "END^\n"
      "SET TERM ; ^\n";
  return script;
}

void TextLookReader::Feed(std::string_view chunk) {
  lines_.Feed(chunk, [this](std::string_view line) { TakeLine(line); });
}

TextLook TextLookReader::Finish() {
  lines_.Finish([this](std::string_view line) { TakeLine(line); });
  EndText();
  look_.error = rows_.error();
  return std::move(look_);
}

void TextLookReader::TakeLine(std::string_view line) {
  ListModeRow row;
  if (rows_.Read(line, row)) TakeRow(row.marker, std::move(row.bytes));
}

void TextLookReader::TakeRow(char marker, std::string bytes) {
  switch (marker) {
    case 'K':
      EndText();
      in_column_ = false;
      look_.metadata.push_back(MetadataText{bytes, "", "", {}});
      break;
    case 'O':
      if (!look_.metadata.empty()) look_.metadata.back().owner = Unpadded(std::move(bytes));
      break;
    case 'N':
      if (look_.metadata.empty()) break;
      look_.metadata.back().name = Unpadded(std::move(bytes));
      // A name is the text itself.
      if (const MetadataQuery* query = QueryOf(look_.metadata.back().code); query && !query->text)
        look_.metadata.back().print = PrintOf(look_.metadata.back().name);
      break;
    case 'T':
      EndText();
      in_column_ = true;
      look_.columns.push_back(ColumnValues{});
      look_.columns.back().table = Unpadded(std::move(bytes));
      break;
    case 'C':
      if (in_column_) look_.columns.back().column = Unpadded(std::move(bytes));
      break;
    case 'V':
      EndText();
      in_text_ = true;
      text_ = std::move(bytes);
      break;
    case 'W':
      if (in_text_) text_ += bytes;
      break;
    case 'E':
      EndText();
      look_.complete = true;
      break;
    default:
      break;
  }
}

void TextLookReader::EndText() {
  if (!in_text_) return;
  in_text_ = false;
  const TextPrint print = PrintOf(text_);
  text_.clear();
  if (!in_column_) {
    if (!look_.metadata.empty()) look_.metadata.back().print = print;
    return;
  }
  ColumnValues& column = look_.columns.back();
  ++column.values;
  if (print.kind == TextKind::Utf8) ++column.utf8;
  if (print.kind == TextKind::CodePage) ++column.code_page;
  if (print.kind == TextKind::Unconvertible) ++column.unconvertible;
  // The bytes 0x80 to 0x9F tell the code page only in a text that is not UTF-8, whose
  // continuation bytes are often among them.
  if (print.kind == TextKind::CodePage && print.win1252_punctuation)
    column.win1252_punctuation = true;
  // The digests are sums modulo 2^64: the order of the values does not matter.
  column.sum_as_is += print.as_is;
  column.sum_from_iso += print.from_iso;
  column.sum_from_win += print.from_win;
}

std::string UnreadTextsMessage(const TextLookTarget& target, const TextLook& look) {
  return "Não foi possível ler os textos do banco de dados " + target.database + " no Firebird " +
         (target.firebird3 ? "3" : "2.1") + " (" + look.error + ").";
}

TextLook LookAtTexts(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                     const Credentials& credentials, const TextLookTarget& target) {
  const char* endpoint = target.firebird3 ? kits::kFirebird3Endpoint : kits::kFirebird21Endpoint;
  // Dialect 3 first, so that the quoted names of the statements work on a dialect-1 database.
  const std::string script = "SET SQL DIALECT 3;\nCONNECT " + SqlLiteral(endpoint + target.database) +
                             " USER 'SYSDBA' PASSWORD " +
                             SqlLiteral(credentials.LegacySysdbaPassword) + ";\n" +
                             TextLookQueries();
  TextLines lines;
  lines.SetText(script);
  SecretFile file(secrets, paths::FileIn(state.AppDir, kTextLookScriptName));
  file.Save(lines);
  TextLookReader reader;
  const ChildOutcome outcome = tools.Capture(
      kits::IsqlLookCommand(state.InstallRoot,
                            target.firebird3 ? kits::Kit::Firebird30 : kits::Kit::Firebird21,
                            file.path()),
      0, tools.log(), false, [&reader](std::string_view chunk) { reader.Feed(chunk); },
      ChildEcho::CallerOnly);
  file.Delete();
  TextLook look = reader.Finish();
  if (!look.complete && look.error.empty()) {
    const std::string problem = RunProblem("isql", outcome);
    look.error = problem.empty() ? "a resposta do isql terminou antes do fim." : problem;
  }
  return look;
}

}  // namespace updater
