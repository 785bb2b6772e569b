#include "firebird/legacy_client_fit.h"

#include <algorithm>
#include <vector>

#include "firebird/firebird_conf.h"
#include "program_files.h"
#include "text/ascii_case.h"

namespace updater {
namespace {

/// "Name = value", "Name ausente (default)" or "Name não lido (include ou $(...))".
std::string Described(const char* name, const ConfSetting& setting, const char* fallback) {
  switch (setting.state) {
    case ConfSetting::State::Read: return std::string(name) + " = " + setting.value;
    case ConfSetting::State::Absent: return std::string(name) + " ausente (" + fallback + ")";
    case ConfSetting::State::NotRead: break;
  }
  return std::string(name) + " não lido (include ou $(...))";
}

bool Lists(const ConfSetting& setting, const char* plugin) {
  if (!setting.read()) return false;
  const std::vector<std::string> plugins = PluginList(setting.value);
  return std::any_of(plugins.begin(), plugins.end(),
                     [plugin](const std::string& p) { return EqualsIgnoringAsciiCase(p, plugin); });
}

bool BeginsWith(const ConfSetting& setting, const char* plugin) {
  if (!setting.read()) return false;
  const std::vector<std::string> plugins = PluginList(setting.value);
  return !plugins.empty() && EqualsIgnoringAsciiCase(plugins.front(), plugin);
}

}  // namespace

LegacyClientFit JudgeLegacyClientFit(std::string_view firebird_conf,
                                     std::string_view databases_conf) {
  const ConfSettings conf = ConfSettings::Parse(firebird_conf);
  const ConfSettings alias = ConfSettings::AliasBlock(databases_conf, kDatabaseNamePlaceholder);
  const ConfSetting auth_server = conf.Get("AuthServer");
  const ConfSetting user_manager = conf.Get("UserManager");
  const ConfSetting wire_crypt = conf.Get("WireCrypt");
  const ConfSetting security = alias.Get("SecurityDatabase");
  const bool own_security =
      security.read() && (EqualsIgnoringAsciiCase(security.value, alias.alias()) ||
                          security.value == kDatabaseNamePlaceholder);
  const bool legacy_users = BeginsWith(user_manager, "Legacy_UserManager");

  if (alias.found() && own_security && legacy_users) {
    return {LegacyClientFit::Level::Fails,
            "O databases.conf modelo faz do banco " + alias.alias() +
                " o seu próprio banco de segurança e o firebird.conf modelo começa UserManager por "
                "Legacy_UserManager: a criação do SYSDBA e dos usuários falharia (table "
                "PLG$VIEW_USERS is not defined). Deixe esse alias no banco de segurança "
                "compartilhado do Firebird 3."};
  }
  const std::string security_read =
      !alias.found() ? "o databases.conf modelo não tem o alias de " + std::string(kDatabaseNamePlaceholder)
      : security.state == ConfSetting::State::NotRead
          ? "SecurityDatabase de " + alias.alias() + " não lido (include ou $(...))"
      : own_security ? "o banco " + alias.alias() + " é o seu próprio banco de segurança"
                     : "o banco " + alias.alias() + " usa o banco de segurança compartilhado";
  const std::string read = Described("AuthServer", auth_server, "Srp") + "; " +
                           Described("UserManager", user_manager, "Srp") + "; " +
                           Described("WireCrypt", wire_crypt, "Required") + "; " + security_read;
  const bool wire_allows =
      wire_crypt.read() && (EqualsIgnoringAsciiCase(wire_crypt.value, "Enabled") ||
                            EqualsIgnoringAsciiCase(wire_crypt.value, "Disabled"));
  const bool shared = alias.found() && security.state != ConfSetting::State::NotRead && !own_security;
  if (Lists(auth_server, "Legacy_Auth") && wire_allows && legacy_users && shared) {
    return {LegacyClientFit::Level::Fits,
            "Um cliente do Firebird 2.1 poderá entrar pela porta 3053 (" + read + ")."};
  }
  return {LegacyClientFit::Level::DoesNotFit,
          "Um cliente do Firebird 2.1 não entraria pela porta 3053 com os modelos (" + read +
              "): aplicativos que ainda usam o fbclient 2.1 não conseguiriam conectar."};
}

}  // namespace updater
