#include "recreation_script.h"

namespace zuzudu {
namespace {

// The comment lines are in code page 1252, as the rest of the script: "índices" is "\xEDndices".
constexpr const char* kHeaderWithStatements =
    "/* ZuZudu: recria os \xEDndices que o metadata modificado n\xE3o tem. */\r\n";
constexpr const char* kHeaderWithoutStatements =
    "/* ZuZudu: nenhum \xEDndice a recriar; o metadata modificado tem todos. */\r\n";
constexpr const char* kDefaultTerminator = ";";

/// The text with every line break made CR LF.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

std::string RecreationScript(const std::vector<Statement>& statements,
                             const Statement& sql_dialect) {
  std::string script = statements.empty() ? kHeaderWithoutStatements : kHeaderWithStatements;
  if (!statements.empty() && !sql_dialect.text.empty())
    script += WithCrLf(sql_dialect.text) + kDefaultTerminator + "\r\n";

  std::string terminator = kDefaultTerminator;
  for (const Statement& statement : statements) {
    if (statement.terminator != terminator) {
      script += "SET TERM " + statement.terminator + " " + terminator + "\r\n";
      terminator = statement.terminator;
    }
    script += WithCrLf(statement.text);
    // After another terminator than ";" a blank keeps the statement's last word apart from it.
    script += terminator == kDefaultTerminator ? "" : " ";
    script += terminator + "\r\n";
  }
  if (terminator != kDefaultTerminator)
    script += std::string("SET TERM ") + kDefaultTerminator + " " + terminator + "\r\n";
  script += "COMMIT;\r\n";
  return script;
}

}  // namespace zuzudu
