// The security side of the Firebird 3 server: the SYSDBA user, the alias file databases.conf
// and the roles, users and privileges of the application. Each procedure writes a small file
// through the run's script list and hands it to a Firebird 3 tool or the service controller.

#include <memory>
#include <optional>
#include <string>

#include "failure.h"
#include "firebird/checked_files.h"
#include "firebird/firebird_conf.h"
#include "firebird/login_check.h"
#include "firebird/login_plugins.h"
#include "firebird/option.h"
#include "firebird/privileges_script.h"
#include "firebird/role_privileges.h"
#include "host/secret_files.h"
#include "firebird/service_control.h"
#include "firebird/tool_outcomes.h"
#include "firebird/security_procedures.h"
#include "firebird/firebird_kits.h"
#include "host/path_parts.h"
#include "host/text_files.h"
#include "program_files.h"
#include "text/text_lines.h"
#include "title_text.h"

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
constexpr const char kServerConfigFile[] = "firebird.conf";


constexpr unsigned kPauseBeforeServerStart = 1000;
constexpr unsigned kPauseAfterServerStart = 500;
constexpr std::uint16_t kHidden = 0;

/// The installed firebird.conf, as the server reads it; nothing when there is none to read (the
/// SYSDBA script then keeps its one statement).
ConfSettings InstalledFirebirdConf(Context& ctx) {
  const std::optional<std::string> text = TextOfFileIfAny(
      ctx.host, kits::ToolFolder(ctx.state.InstallRoot, kits::Kit::Firebird30) + kServerConfigFile);
  return text ? ConfSettings::Parse(*text) : ConfSettings{};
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
  ctx.log.Add(text);
  TitleHeading(ctx, text);
}

// What each procedure was doing, for the run log's entries on its tools.
constexpr const char kCreatingSysdbaWhat[] = "Criando o SYSDBA";
constexpr const char kCreatingUsersWhat[] = "Criando os usuários e privilégios";
constexpr const char kInstallingAliasesWhat[] = "Instalando o databases.conf";
constexpr const char kPrivilegesNotGivenHead[] = "Os privilégios não foram atribuídos: ";

/// Runs an isql of the SYSDBA script or of the procedures script. Their failed statements are
/// harmless on real sites (a SYSDBA option 1 created before, an object the procedures script
/// finds made already): they are logged as details, and the checks at the end judge what came
/// of them.
void RunIsql(Context& ctx, const CommandLine& command, const char* what) {
  for (const std::string& problem : IsqlProblems(ctx.tools.Run(command, kHidden)))
    LogDetail(ctx.log, what, problem);
}

/// The stop when the roles did not get their privileges. Option 3 keeps no journal and has
/// run the script's REVOKE calls on the technician's database: the report ends with what is
/// left and how to mend it. Options 2 and 4 give the site back.
Failure PrivilegesNotGiven(const RunState& state, const PrivilegesScriptFailures& failures) {
  std::string message = kPrivilegesNotGivenHead + failures.privileges_not_given;
  if (!ChosenOption(state).MigratesDatabase()) {
    message += "\r\nOs privilégios do banco " + state.ConfiguredDatabase +
               " ficaram incompletos; corrija o script de procedures e execute a opção 3 "
               "novamente.";
  }
  return Failure::Base(message);
}

void ControlFirebird3(Context& ctx, kits::ServiceAction action) {
  ControlService(ctx.tools, ctx.findings, action, kits::kServerFirebird3, kInstallingAliasesWhat,
                 /*absence_expected=*/false);
}

/// A new script, saved in the scripts' encoding of the run.
TextLines NewScript(const Context& ctx) { return TextLines(ctx.state.ScriptEncoding); }

std::string InAppDir(const Context& ctx, const char* name) {
  return paths::InFolderAsWritten(ctx.state.AppDir, name);
}

}  // namespace

void TFuncoes::CriaSYSDBA(Context& ctx, const CommandArgument& ADatabaseName,
                          const std::string& APass) {
  Announce(ctx, kCreatingSysdba);
  TextLines lines = NewScript(ctx);
  lines.SetText(SysdbaStatements(APass, SysdbaUserManagers(InstalledFirebirdConf(ctx))));
  SecretFile script(ctx.secret_files, InAppDir(ctx, kSysdbaScriptName));
  script.Save(lines);
  RunIsql(ctx, kits::IsqlLocalCommand(ctx.state.InstallRoot, ADatabaseName, script.path()),
          kCreatingSysdbaWhat);
  script.Delete();
}

void TFuncoes::ChangeDatabaseConf(Context& ctx) {
  ControlFirebird3(ctx, kits::ServiceAction::Stop);
  TextLines lines;
  LoadTextFile(ctx.host, InAppDir(ctx, kAliasFile), lines);
  // The scripts written from now on take the template's encoding, as the site's own files do.
  ctx.state.ScriptEncoding = lines.encoding();
  // The alias file names the database between double quotes.
  lines.SetText(
      ReplaceAll(lines.Text(), kDatabaseNamePlaceholder, paths::Quoted(ctx.state.ConfiguredDatabase)));
  const std::string installed =
      kits::ToolFolder(ctx.state.InstallRoot, kits::Kit::Firebird30) + kAliasFile;
  CheckedRemove(ctx.host, kInstallingAliasesWhat, installed);
  SaveTextFile(ctx.host, installed, lines);
  ctx.host.Sleep(kPauseBeforeServerStart);
  ControlFirebird3(ctx, kits::ServiceAction::Start);
  ctx.host.Sleep(kPauseAfterServerStart);
}

void TFuncoes::BuildPrivileges(Context& ctx) {
  const RunState& state = ctx.state;
  if (ctx.host.FileExists(kProcedureScript)) {
    Announce(ctx, kCreatingPrivilegesProcedure);
    RunIsql(ctx, kits::IsqlServerCommand(state.InstallRoot, kits::Kit::Firebird30,
                                         state.ConfiguredDatabase, ctx.credentials.SysdbaPassword,
                                         kProcedureScript),
            kCreatingUsersWhat);
  }
  Announce(ctx, kCreatingRolesAndUsers);
  TextLines lines = NewScript(ctx);
  lines.SetText(PrivilegesLine(ctx.credentials));
  if (ChosenOption(state).MigratesDatabase()) lines.SetText(lines.Text() + kInfoClienteUpdate);
  SecretFile script(ctx.secret_files, InAppDir(ctx, kPrivilegesScriptName));
  script.Save(lines);
  const ToolRun run = ctx.tools.Run(
                              kits::IsqlServerCommand(state.InstallRoot, kits::Kit::Firebird30,
                                                      state.ConfiguredDatabase,
                                                      ctx.credentials.SysdbaPassword, script.path()),
                              kHidden);
  ctx.state.ScriptEncoding = TextEncoding::Ansi;  // a procedure called after this saves anew
  script.Delete();
  const PrivilegesScriptFailures failures = ReadPrivilegesScriptFailures(IsqlProblems(run));
  for (const std::string& problem : failures.harmless)
    LogDetail(ctx.log, kCreatingUsersWhat, problem);
  if (!failures.privileges_not_given.empty()) throw PrivilegesNotGiven(state, failures);
  {
    // Before anything says the database is ready; the title stays on the checks between them.
    const TitleOnlyText title(ctx, kLookingAtTheLogins);
    CheckApplicationLogins(ctx.tools, ctx.secret_files, ctx.state, ctx.credentials, ctx.findings);
    CheckRolePrivileges(ctx.tools, ctx.secret_files, ctx.state, ctx.credentials, ctx.findings);
  }
  ctx.host.WriteLine("");
  ctx.host.WriteLine(kClosingNoticeHead + paths::Quoted(state.ConfiguredDatabase) + kClosingNoticeTail);
}

}  // namespace updater
