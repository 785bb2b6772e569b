#include "firebird/look_markers.h"
#include "firebird/site_look.h"

#include <cstddef>

#include "firebird/firebird_kits.h"
#include "firebird/tool_outcomes.h"
#include "host/path_parts.h"
#include "host/secret_files.h"
#include "program_files.h"
#include "text/chunked_lines.h"
#include "text/sql_text.h"
#include "text/trim.h"

namespace updater {
namespace {

// The row between the survey's answer and the texts' (`MARCA   VERIF_TEXTOS` in list mode).
using looks::kTextsFollow;
constexpr std::size_t kConnectionsNamed = 10;

// How isql says why it did not connect. The 2.1 isql prints "Statement failed, SQLCODE = -902"
// for all three, where Firebird 3's prints an SQLSTATE: they are told apart by the message.
constexpr const char kNoAnswer[] = "Unable to complete network request";
constexpr const char kRefused[] = "Your user name and password are not defined";

std::string Script(const RunState& state, const Credentials& credentials, SiteLookScope scope) {
  std::string script =
      // Dialect 3 for the quoted names of the texts' statements, UTF-8 for the answer.
      "SET SQL DIALECT 3;\r\nSET NAMES UTF8;\r\nCONNECT " +
      SqlLiteral(kits::kFirebird21Endpoint + state.DatabaseName) + " USER 'SYSDBA' PASSWORD " +
      SqlLiteral(credentials.LegacySysdbaPassword) + ";\r\n";
  if (scope == SiteLookScope::Connections) return script + ConnectionQueries();
  return script + SurveyQueries() + "SELECT '" + kTextsFollow +
         "' AS MARCA FROM RDB$DATABASE;\r\n" + TextLookQueries();
}

/// isql's answer, line by line: to the run log and the survey up to the marker row, to the
/// reader of the texts after it.
class AnswerRouter {
 public:
  explicit AnswerRouter(RunLog& log) : log_(log) {}
  void Feed(std::string_view chunk) {
    lines_.Feed(chunk, [this](std::string_view line) { TakeLine(line); });
  }
  SiteLook Finish() {
    lines_.Finish([this](std::string_view line) { TakeLine(line); });
    return {ReadSurvey(survey_), texts_.Finish()};
  }

 private:
  void TakeLine(std::string_view line) {
    if (texts_follow_) {
      texts_.Feed(line);
      texts_.Feed("\n");
      return;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    log_.AddRaw(std::string(line));
    survey_.append(line);
    survey_ += '\n';
    // isql pads the value to the column's width.
    const std::string row = TrimEnd(std::string(line));
    texts_follow_ = row.starts_with(looks::kMarkerLabel) && row.ends_with(kTextsFollow);
  }

  RunLog& log_;
  ChunkedLines lines_;
  std::string survey_;
  TextLookReader texts_;
  bool texts_follow_ = false;
};

/// "127.0.0.1/3052", the endpoint without the colon that a database path follows.
std::string Firebird21Server() {
  const std::string endpoint = kits::kFirebird21Endpoint;
  return endpoint.substr(0, endpoint.size() - 1);
}

/// The computer of a remote address: Firebird 3 follows it with "/<port>", 2.1 does not.
std::string Computer(const std::string& address) {
  const std::size_t slash = address.rfind('/');
  if (slash == std::string::npos || slash + 1 == address.size() ||
      address.find_first_not_of("0123456789", slash + 1) != std::string::npos)
    return address;
  return address.substr(0, slash);
}

}  // namespace

SiteLook LookAtSite(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                    const Credentials& credentials, SiteLookScope scope) {
  SecretFile file(secrets, paths::FileIn(state.AppDir, kSiteCheckScriptName));
  file.SaveBytes(Script(state, credentials, scope));
  AnswerRouter answer(tools.log());
  const ChildOutcome outcome = tools.Capture(
      kits::IsqlLookCommand(state.InstallRoot, kits::Kit::Firebird21, file.path()), 0, tools.log(),
      false, [&answer](std::string_view chunk) { answer.Feed(chunk); }, ChildEcho::CallerOnly,
      ChildOutputCode::Utf8);
  file.Delete();
  SiteLook look = answer.Finish();
  if (!look.survey.answered && look.survey.refusal.empty()) {
    const std::string problem = RunProblem("isql", outcome);
    look.survey.refusal = problem.empty() ? "o isql não respondeu às consultas." : problem;
  }
  if (scope == SiteLookScope::Everything && !look.texts.complete && look.texts.error.empty()) {
    const std::string problem = RunProblem("isql", outcome);
    look.texts.error = problem.empty() ? "a resposta do isql terminou antes do fim." : problem;
  }
  return look;
}

std::string WhyNotInTheDatabase(const RunState& state, const SiteSurvey& survey) {
  if (survey.answered) return "";
  const std::string words = " (" + survey.refusal + ")";
  if (survey.refusal.find(kNoAnswer) != std::string::npos) {
    return "O Firebird 2.1 não respondeu em " + Firebird21Server() + words + ". Verifique se o serviço do Firebird 2.1 está em execução.";
  }
  if (survey.refusal.find(kRefused) != std::string::npos) {
    return "O Firebird 2.1 recusou o SYSDBA com a senha LegacySysdbaPassword de " +
           paths::FileIn(state.AppDir, kSettingsFileName) + words + ".";
  }
  return "O Firebird 2.1 não abriu o banco de dados " + state.DatabaseName + words + ".";
}


std::string ConnectionList(const std::vector<SurveyedConnection>& connections) {
  std::string list;
  for (std::size_t i = 0; i < connections.size() && i < kConnectionsNamed; ++i) {
    const SurveyedConnection& c = connections[i];
    list += (i ? ", " : "") + c.user + " no computador " +
            (c.address.empty() ? "local" : Computer(c.address)) +
            " (" + (c.program.empty() ? "programa desconhecido" : c.program) + ")";
  }
  if (connections.size() > kConnectionsNamed)
    list += " e mais " + std::to_string(connections.size() - kConnectionsNamed);
  return list;
}

std::string OtherConnectionsStop(const SiteSurvey& survey) {
  if (survey.other_connections.empty()) return "";
  return "Há " + std::to_string(survey.other_connections.size()) +
         " conexão(ões) com o banco de dados: " +
         ConnectionList(survey.other_connections) +
         ". Feche o sistema nesses computadores e execute novamente: o que for gravado depois do "
         "backup não chegaria ao Firebird 3.";
}

}  // namespace updater
