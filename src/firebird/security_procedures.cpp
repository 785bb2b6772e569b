// The security side of the Firebird 3 server: the SYSDBA user, the alias file databases.conf
// and the roles, users and privileges of the application. Each procedure writes a small file
// through the run's script list and hands it to a Firebird 3 tool or the service controller.

#include <memory>
#include <string>

#include "firebird/secret_files.h"
#include "funcoes.h"
#include "host/firebird_kits.h"
#include "host/path_parts.h"
#include "host/text_files.h"
#include "program_files.h"
#include "text/sql_text.h"
#include "text/text_lines.h"

namespace updater {
namespace {

// Console and log texts.
constexpr const char kCreatingSysdba[] = "Criando usuário SuperAdmin";
constexpr const char kCreatingPrivilegesProcedure[] =
    "Criando a procedure responsável por setar os privilegios";
constexpr const char kCreatingRolesAndUsers[] = "Criando regras, usuários, atribuindo permissões";
constexpr const char kClosingNoticeHead[] =
    "Um arquivo de banco de dados atualizado para versão 3 do firebird foi gerado nesta mesma "
    "pasta com o nome ";
constexpr const char kClosingNoticeTail[] =
    ". Este será o banco de dados oficial deste cliente e o mesmo deve ser colocado no local "
    "padrão de acesso do sistema.";

// Files.
constexpr const char kProcedureScript[] = "ScriptCriaProcedurePrivileges.sql";
constexpr const char kAliasFile[] = "databases.conf";
constexpr const char kDatabaseNamePlaceholder[] = "###DATABASENAME###";

constexpr const char kInfoClienteUpdate[] =
    " UPDATE INFO_CLIENTE SET SCRIPT = 31, VERSAO_BANCO_RELEASE = 999; ";

constexpr unsigned kPauseBeforeServerStart = 1000;
constexpr unsigned kPauseAfterServerStart = 500;
constexpr std::uint16_t kHidden = 0;

std::string SysdbaStatement(const std::string& password) {
  return "create user SYSDBA password " + SqlLiteral(password) + ";";
}

std::string PrivilegesLine(const Credentials& c) {
  return "CREATE ROLE SUBADMIN; "
         "CREATE ROLE USERS; "
         "CREATE USER VIRORODIRIVO    PASSWORD " + SqlLiteral(c.AppAdminPassword) +
         " ACTIVE GRANT ADMIN ROLE; "
         "CREATE USER VGSUBADMINSAUDE PASSWORD " + SqlLiteral(c.AppSubAdminPassword) + "; "
         "CREATE USER VGUSERSAUDE     PASSWORD " + SqlLiteral(c.AppUserPassword) + "; "
         "GRANT RDB$ADMIN TO VIRORODIRIVO; "
         "GRANT SUBADMIN TO VGSUBADMINSAUDE; "
         "GRANT USERS TO VGUSERSAUDE; "
         "EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'SUBADMIN'); "
         "EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'USERS'); "
         "EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'TABLES', 'SELECT', 'USERS', 'N'); "
         "EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'VIEWS', 'SELECT', 'USERS', 'N'); "
         "EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('GRANT', 'SUBADMIN', 'N'); "
         "ALTER CURRENT USER SET PASSWORD " + SqlLiteral(c.SysdbaPassword) + ";";
}

/// Every occurrence of `from`, left to right, without searching inside inserted text.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
    out.append(text, start, at - start);
    out += to;
  }
  out.append(text, start);
  return out;
}

/// A step heading: the console line, then the same text time-stamped in the run log.
void Announce(Context& ctx, const std::string& text) {
  ctx.host.WriteLine(text);
  TFuncoes::AddList(ctx, *ctx.state.LogLines, text);
}

void Run(Context& ctx, const std::string& command) {
  TFuncoes::CaptureConsoleOutput(ctx, command, kHidden, *ctx.state.LogLines, /*AWithCmd=*/false);
}

/// The run's script list. A run that already released it (a procedure called after
/// BuildPrivileges) gets a new list, saved in the ANSI code page like any new list.
TextLines& ScriptList(Context& ctx) {
  if (!ctx.state.ScriptLines) ctx.state.ScriptLines = std::make_unique<TextLines>();
  return *ctx.state.ScriptLines;
}

/// A script that holds passwords in plain text: written through the script list and deleted
/// once its tool has returned, or as soon as a failure leaves the procedure, whichever comes
/// first. The deletion is armed before the file is written, so that a write that fails half
/// way leaves nothing either.
class SecretScript {
 public:
  SecretScript(Context& ctx, std::string path) : ctx_(ctx), path_(std::move(path)) {}
  SecretScript(const SecretScript&) = delete;
  SecretScript& operator=(const SecretScript&) = delete;
  ~SecretScript() {
    try {
      Delete();
    } catch (...) {
      // The failure that is leaving the procedure is the one to report.
    }
  }

  const std::string& path() const { return path_; }
  void Save(const TextLines& lines) {
    armed_ = true;
    WriteSecretFile(ctx_, path_, lines);
  }
  /// Deletes the file now (the result is not looked at).
  void Delete() {
    if (!armed_) return;
    armed_ = false;
    DeleteSecretFile(ctx_, path_);
  }

 private:
  Context& ctx_;
  std::string path_;
  bool armed_ = false;
};

std::string InAppDir(const Context& ctx, const char* name) {
  return paths::InFolder(ctx.state.AppDir, name);
}

}  // namespace

void TFuncoes::CriaSYSDBA(Context& ctx, const std::string& ADatabaseName, const std::string& APass) {
  Announce(ctx, kCreatingSysdba);
  TextLines& lines = ScriptList(ctx);
  lines.SetText(SysdbaStatement(APass));
  SecretScript script(ctx, InAppDir(ctx, kSysdbaScriptName));
  script.Save(lines);
  Run(ctx, kits::IsqlLocalCommand(ctx.state.InstallRoot, ADatabaseName, script.path()));
  script.Delete();
}

void TFuncoes::ChangeDatabaseConf(Context& ctx) {
  Run(ctx, kits::ServiceCommand(kits::ServiceAction::Stop, kits::kServerFirebird3));
  TextLines& lines = ScriptList(ctx);
  lines.Clear();
  LoadTextFile(ctx.host, InAppDir(ctx, kAliasFile), lines);
  lines.SetText(ReplaceAll(lines.Text(), kDatabaseNamePlaceholder, ctx.state.DatabaseName));
  const std::string installed =
      kits::ToolFolder(ctx.state.InstallRoot, kits::Kit::Firebird30) + kAliasFile;
  ctx.host.RemoveFile(installed);
  SaveTextFile(ctx.host, installed, lines);
  ctx.host.Sleep(kPauseBeforeServerStart);
  Run(ctx, kits::ServiceCommand(kits::ServiceAction::Start, kits::kServerFirebird3));
  ctx.host.Sleep(kPauseAfterServerStart);
}

void TFuncoes::BuildPrivileges(Context& ctx) {
  const RunState& state = ctx.state;
  if (ctx.host.FileExists(kProcedureScript)) {
    Announce(ctx, kCreatingPrivilegesProcedure);
    Run(ctx, kits::IsqlServerCommand(state.InstallRoot, kits::Kit::Firebird30, state.DatabaseName,
                                     ctx.credentials.SysdbaPassword, kProcedureScript));
  }
  Announce(ctx, kCreatingRolesAndUsers);
  TextLines& lines = ScriptList(ctx);
  lines.SetText(PrivilegesLine(ctx.credentials));
  if (state.Option != 3) lines.SetText(lines.Text() + kInfoClienteUpdate);
  SecretScript script(ctx, InAppDir(ctx, kPrivilegesScriptName));
  script.Save(lines);
  Run(ctx, kits::IsqlServerCommand(state.InstallRoot, kits::Kit::Firebird30, state.DatabaseName,
                                   ctx.credentials.SysdbaPassword, script.path()));
  ctx.state.ScriptLines.reset();
  script.Delete();
  ctx.host.WriteLine("");
  ctx.host.WriteLine(kClosingNoticeHead + state.DatabaseName + kClosingNoticeTail);
}

}  // namespace updater
