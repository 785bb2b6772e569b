// Runs the security procedures with the Windows host, as the run sequence does, and writes the
// run log list to a file, one entry a line, with CR, LF and backslash escaped as \r, \n, \\.
// Console output goes to the harness's own standard output.
//
//   procedures_harness LOG_FILE [--fail-at-echo N] STEP...
//
// Steps, run in the order given:
//   sysdba-employee   CriaSYSDBA("employee", LegacySysdbaPassword)
//   sysdba            CriaSYSDBA(DatabaseName, SysdbaPassword)
//   conf              ChangeDatabaseConf
//   privileges        BuildPrivileges
//   metadata:NAME     BuildScriptExtractMetadata(NAME), then "IBEScript.exe Comando_NAME" through
//                     the runner and the deletion of the command file, as the run sequence does
// The run state and the credentials come from the environment: PROC_APPDIR, PROC_INSTALLROOT,
// PROC_DATABASENAME, PROC_OPTION, PROC_LEGACY_PASSWORD, PROC_SYSDBA_PASSWORD,
// PROC_ADMIN_PASSWORD, PROC_SUBADMIN_PASSWORD, PROC_USER_PASSWORD (UTF-8).
// --fail-at-echo N makes the console refuse the N-th line that echoes a stand-in tool's output
// (the line holding ": stand-in tool"), as a console that went away would; the failure leaves
// the procedure while its tool has already read its script. A failure that leaves a step is
// recorded as "falha: " + kind + ": " + message, and the harness exits with 1.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "failure.h"
#include "firebird/firebird_kits.h"
#include "funcoes.h"
#include "host/windows/windows_host.h"
#include "log_entries.h"

namespace {

class EchoFailingHost : public updater::WindowsHost {
 public:
  void set_fail_at_echo(int n) { fail_at_echo_ = n; }
  void WriteLine(const std::string& text) override {
    if (fail_at_echo_ > 0 && text.find(": stand-in tool") != std::string::npos &&
        ++echoes_ == fail_at_echo_) {
      throw updater::Failure(updater::kConsoleErrorKind, "console refused by the test");
    }
    WindowsHost::WriteLine(text);
  }

 private:
  int fail_at_echo_ = 0;  // 0: never
  int echoes_ = 0;
};

std::string Setting(updater::Host& host, const char* name) {
  return host.EnvironmentVariable(name).value_or("");
}

void ExtractMetadata(updater::Context& ctx, const std::string& output_name) {
  const updater::SecretFile command_file =
      updater::TFuncoes::BuildScriptExtractMetadata(ctx, output_name);
  updater::TFuncoes::CaptureConsoleOutput(
      ctx.tools, updater::kits::IbeScriptCommand(command_file.path()), 0, ctx.log, false);
}

}  // namespace

int main() {
  EchoFailingHost host;
  const std::vector<std::string> args = host.Arguments();
  if (args.empty()) return 2;
  const std::string log_file = args[0];
  std::vector<std::string> steps;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--fail-at-echo" && i + 1 < args.size())
      host.set_fail_at_echo(std::atoi(args[++i].c_str()));
    else
      steps.push_back(args[i]);
  }

  updater::Context ctx(host);
  ctx.log.Begin();
  ctx.state.AppDir = Setting(host, "PROC_APPDIR");
  ctx.state.InstallRoot = Setting(host, "PROC_INSTALLROOT");
  ctx.state.DatabaseName = Setting(host, "PROC_DATABASENAME");
  ctx.state.ConfiguredDatabase = ctx.state.DatabaseName;
  ctx.state.Option = std::atoi(Setting(host, "PROC_OPTION").c_str());
  ctx.credentials.LegacySysdbaPassword = Setting(host, "PROC_LEGACY_PASSWORD");
  ctx.credentials.SysdbaPassword = Setting(host, "PROC_SYSDBA_PASSWORD");
  ctx.credentials.AppAdminPassword = Setting(host, "PROC_ADMIN_PASSWORD");
  ctx.credentials.AppSubAdminPassword = Setting(host, "PROC_SUBADMIN_PASSWORD");
  ctx.credentials.AppUserPassword = Setting(host, "PROC_USER_PASSWORD");

  int status = 0;
  try {
    for (const std::string& step : steps) {
      if (step == "sysdba-employee")
        updater::TFuncoes::CriaSYSDBA(ctx, updater::CommandArgument::Word("employee"),
                                      ctx.credentials.LegacySysdbaPassword);
      else if (step == "sysdba")
        updater::TFuncoes::CriaSYSDBA(ctx, updater::CommandArgument::Quoted(ctx.state.DatabaseName),
                                      ctx.credentials.SysdbaPassword);
      else if (step == "conf")
        updater::TFuncoes::ChangeDatabaseConf(ctx);
      else if (step == "privileges")
        updater::TFuncoes::BuildPrivileges(ctx);
      else if (step.rfind("metadata:", 0) == 0)
        ExtractMetadata(ctx, step.substr(9));
      else
        throw updater::Failure::Base("unknown step " + step);
    }
  } catch (const updater::Failure& failure) {
    ctx.log.AddRaw("falha: " + failure.report());
    status = 1;
  }
  std::string text;
  for (const std::string& entry : ctx.log.Entries()) text += Escaped(entry) + "\n";
  host.WriteWholeFile(log_file, text);
  return status;
}
