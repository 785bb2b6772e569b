#pragma once

// The program's look at the 2.1 database before anything changes (options 2 and 4, and the site
// check), and its looks at the other connections once the steps have begun: one run of the 2.1
// kit's isql through 127.0.0.1/3052, database triggers kept from firing, on a script that
// connects by itself as SYSDBA with LegacySysdbaPassword (`{AppDir}\__verificacao.dat`, deleted
// as soon as isql returns) and only reads.
//
// The script sets the connection's character set to UTF-8 and is saved in it, and isql's answer
// is read as UTF-8. Its answer to the survey (site_survey.h) goes to the run log, a line an
// entry; a marker row then opens the look at the texts (text_look.h), whose answer holds the
// customer's data and goes to the program only.

#include <string>
#include <vector>

#include "firebird/site_survey.h"
#include "firebird/text_look.h"
#include "credentials.h"
#include "firebird/command_runner.h"
#include "host/secret_files.h"
#include "run_state.h"

namespace updater {

struct SiteLook {
  SiteSurvey survey;
  TextLook texts;  // nothing for a look at the connections alone
};

enum class SiteLookScope {
  Everything,   // the survey and the texts
  Connections,  // the database's row and the other connections
};

/// The run's tools, its password files, and the paths and password the look reads.
SiteLook LookAtSite(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                    const Credentials& credentials, SiteLookScope scope);

/// Why the look did not get into the database, as isql's answer tells it, or "" when it did:
///   "O Firebird 2.1 não respondeu em 127.0.0.1/3052 (<isql's words>). Verifique se o serviço do
///    Firebird 2.1 está em execução."
///   "O Firebird 2.1 recusou o SYSDBA com a senha LegacySysdbaPassword de <Updater.ini's path>
///    (<isql's words>)."
///   "O Firebird 2.1 não abriu o banco de dados <path> (<isql's words>)."
std::string WhyNotInTheDatabase(const RunState& state, const SiteSurvey& survey);

/// At most ten connections, "<usuário> no computador <endereço> (<programa>)" each ("local"
/// without an address, "programa desconhecido" without a program), separated by ", ", then
/// " e mais <n>" for the rest.
std::string ConnectionList(const std::vector<SurveyedConnection>& connections);

/// The run's stop for other connections: "Há <n> conexão(ões) com o banco de dados: <list>.
/// Feche o sistema nesses computadores e execute novamente: o que for gravado depois do backup
/// não chegaria ao Firebird 3."; "" when there is none.
std::string OtherConnectionsStop(const SiteSurvey& survey);

}  // namespace updater
