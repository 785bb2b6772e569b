#include "firebird/site_recovery.h"

#include <cstdint>
#include <functional>
#include <optional>

#include "failure.h"
#include "firebird/migration_files.h"
#include "firebird/option.h"
#include "firebird/run_journal.h"
#include "firebird/service_control.h"
#include "firebird/tool_outcomes.h"
#include "firebird/firebird_kits.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "host/run_lock.h"
#include "program_files.h"
#include "text/trim.h"
#include "firebird/probes.h"

namespace updater {
namespace {

/// While the site is given back, the console window's title says so (the recovery's tools show
/// nothing on the console); then the window has its title back.
class RecoveryTitle {
 public:
  explicit RecoveryTitle(Host& host) : host_(host), previous_(host.WindowTitle()) {
    if (!previous_) return;
    std::string version;
    try {
      version = TFuncoes::GetAppVersionStr(host_);
    } catch (const Failure&) {
      // The banner has shown it already; the title goes without.
    }
    host_.ShowWindowTitle((version.empty() ? "Updater" : "Updater " + version) +
                          " - Devolvendo o site ao estado anterior");
  }
  ~RecoveryTitle() {
    if (!previous_) return;
    try {
      host_.ShowWindowTitle(*previous_);
    } catch (...) {
      // The title is the console's business once the program ends.
    }
  }
  RecoveryTitle(const RecoveryTitle&) = delete;
  RecoveryTitle& operator=(const RecoveryTitle&) = delete;

 private:
  Host& host_;
  std::optional<std::string> previous_;
};

using kits::Kit;
using kits::ServiceAction;

constexpr const char kFailedPrefix[] = "FALHA_";
constexpr const char kDatabasesConf[] = "databases.conf";
const std::string kNotPossible = "Não foi possível ";

// How a console program ends when Ctrl+C or Ctrl+Break reaches it: the console gives the
// technician's keys to every program on it, the recovery's tools included.
constexpr std::uint32_t kEndedByCtrlC = 0xC000013A;
constexpr int kToolAttempts = 3;

// Answers of the service controller that leave a service as it was asked to be.
constexpr std::uint32_t kNotStarted = 1062;
constexpr std::uint32_t kAlreadyRunning = 1056;

/// A text without its trailing blanks and full stops, to be followed by one of ours.
std::string WithoutFullStop(std::string text) {
  for (text = TrimEnd(text); !text.empty() && text.back() == '.'; text = TrimEnd(text))
    text.pop_back();
  return text;
}

std::string MoveCommand(const std::string& from, const std::string& to) {
  return "move \"" + from + "\" \"" + to + "\"";
}

bool Active(ServiceState state) {
  return state == ServiceState::Running || state == ServiceState::Changing;
}

class Recovery {
 public:
  explicit Recovery(Context& ctx) : ctx_(ctx), host_(ctx.host), j_(*ctx.journal) {}

  SiteGivenBack Run() {
    GiveDatabasesConfBack();
    GiveFilesBack();
    GiveServicesBack();
    if (!did_something_ && failures_.empty()) Done("nada a desfazer");
    SiteGivenBack result;
    result.complete = failures_.empty();
    // A run that worked on no database gives back the servers alone.
    if (const std::optional<Option> option = Option::FromNumber(j_.option);
        option && !option->ConfiguresDatabase()) {
      if (result.complete)
        result.report.push_back("O Firebird 2.1 e o Firebird 3 estão como estavam antes da execução.");
    } else if (original_back_ && !j_.database.empty()) {
      std::string sentence = "O banco de dados original está de volta em " + j_.database + ".";
      if (firebird21_ran_before_ && firebird21_running_) sentence += " O Firebird 2.1 está em execução.";
      result.report.push_back(sentence);
    }
    result.report.insert(result.report.end(), failures_.begin(), failures_.end());
    return result;
  }

 private:
  void Done(const std::string& what) {
    did_something_ = true;
    ctx_.log.Add("Recuperação: " + what + ".");
  }
  void Failed(const std::string& action, const std::string& why, const std::string& by_hand) {
    failures_.push_back(kNotPossible + action + ": " + WithoutFullStop(why) +
                        ". Faça à mão: " + by_hand + ".");
  }
  std::string Why(std::uint32_t code) {
    const std::string text = WithoutFullStop(host_.SystemMessage(code).value_or(std::string()));
    return text.empty() ? "erro " + std::to_string(code) : text;
  }
  /// Runs one undo action; a failure of the file layer becomes a failed action.
  bool Attempt(const std::string& action, const std::string& by_hand,
               const std::function<bool()>& undo) {
    try {
      return undo();
    } catch (const Failure& failure) {
      Failed(action, failure.message(), by_hand);
    } catch (const std::exception& e) {
      Failed(action, e.what(), by_hand);
    }
    return false;
  }

  /// Runs one of the recovery's tools; a run that a Ctrl+C ended is run again, since the
  /// recovery itself goes on whatever the technician presses.
  ToolRun RunUndoTool(const std::string& command) {
    ToolRun run = RunTool(ctx_, command, 0, ChildEcho::LogOnly);
    for (int attempt = 1; attempt < kToolAttempts && run.outcome.started &&
                          run.outcome.exit_code == kEndedByCtrlC;
         ++attempt)
      run = RunTool(ctx_, command, 0, ChildEcho::LogOnly);
    return run;
  }

  ServiceState Before(const char* name) const {
    const auto found = j_.services_before.find(name);
    return found == j_.services_before.end() ? ServiceState::Unknown : found->second;
  }

  /// sc.exe stop or start, then the state it settles in.
  bool Control(ServiceAction action, const std::string& name, const std::string& done) {
    const std::string command = kits::ServiceCommand(action, name);
    const bool start = action == ServiceAction::Start;
    const std::string action_text = std::string(start ? "iniciar" : "parar") + " o serviço " + name;
    return Attempt(action_text, command, [&] {
      const ToolRun run = RunUndoTool(command);
      const std::uint32_t code = run.outcome.exit_code;
      if (!run.outcome.started) {
        Failed(action_text, "o sc não pôde ser iniciado", command);
        return false;
      }
      if (code != 0 && code != (start ? kAlreadyRunning : kNotStarted)) {
        Failed(action_text, Why(code), command);
        return false;
      }
      if (SettledState(ctx_, name) != (start ? ServiceState::Running : ServiceState::Stopped)) {
        Failed(action_text, start ? "o serviço não ficou em execução" : "o serviço não parou",
               command);
        return false;
      }
      Done(done);
      return true;
    });
  }
  bool EnsureRunning(const std::string& name) {
    if (SettledState(ctx_, name) == ServiceState::Running) return true;
    return Control(ServiceAction::Start, name, "serviço " + name + " iniciado");
  }
  void EnsureStopped(const std::string& name, const std::string& done) {
    if (Active(QueryService(ctx_, name))) Control(ServiceAction::Stop, name, done);
  }
  /// A kit's instsvc, as the run's own steps call it, for `service`.
  bool Register(Kit kit, const std::string& service, const std::string& done,
                const std::string& action) {
    const std::string command = kits::InstallServiceCommand(j_.install_root, kit);
    return Attempt(action, command, [&] {
      const ToolRun run = RunUndoTool(command);
      if (IsInstalled(QueryService(ctx_, service))) {
        Done(done);
        return true;
      }
      const std::string problem = RunProblem("instsvc", run.outcome);
      Failed(action, problem.empty() ? "o serviço " + service + " não apareceu" : problem, command);
      return false;
    });
  }

  bool Move(const std::string& from, const std::string& to, const std::string& done,
            const std::string& action) {
    return Attempt(action, MoveCommand(from, to), [&] {
      const SystemStatus moved = host_.MoveNoReplace(from, to);
      if (!moved) {
        Failed(action, Why(moved.code), MoveCommand(from, to));
        return false;
      }
      Done(done);
      return true;
    });
  }
  /// A file the run made: kept beside, under "FALHA_<start>_" and its name.
  bool SetAside(const std::string& path) {
    if (!host_.FileExists(path)) return true;
    const std::string kept = paths::FileIn(paths::FolderPart(path),
                                           kFailedPrefix + j_.started + "_" + paths::FileNamePart(path));
    return Move(path, kept, path + " renomeado para " + kept, "renomear " + path + " para " + kept);
  }

  std::vector<const char*> Firebird21Names() const {
    std::vector<const char*> names = {kits::kGuardianFirebird21, kits::kServerFirebird21};
    if (!j_.firebird15) {  // without a Firebird 1.5 the default instance is the 2.1 server
      names.push_back(kits::kGuardianDefaultInstance);
      names.push_back(kits::kServerDefaultInstance);
    }
    return names;
  }

  void GiveDatabasesConfBack() {
    if (!j_.databases_conf_saved) return;
    const std::string installed = kits::ToolFolder(j_.install_root, Kit::Firebird30) + kDatabasesConf;
    const std::string saved = SavedDatabasesConfPath(ctx_.state.AppDir);
    if (!j_.databases_conf_existed) {
      if (!host_.FileExists(installed)) return;
      const std::string action = "remover o " + installed + ", que não existia antes da execução";
      Attempt(action, "del \"" + installed + "\"", [&] {
        const SystemStatus removed = host_.RemoveFile(installed);
        if (!removed) {
          Failed(action, Why(removed.code), "del \"" + installed + "\"");
          return false;
        }
        Done(installed + ", que não existia antes da execução, removido");
        return true;
      });
      return;
    }
    const std::string by_hand = "copy /y \"" + saved + "\" \"" + installed + "\"";
    const std::string action = "devolver o conteúdo anterior ao " + installed;
    Attempt(action, by_hand, [&] {
      const std::string before = host_.ReadWholeFile(saved);
      if (host_.FileExists(installed) && host_.ReadWholeFile(installed) == before) return true;
      const SystemStatus copied = host_.CopyReplacing(saved, installed);
      if (!copied) {
        Failed(action, Why(copied.code), by_hand);
        return false;
      }
      Done(installed + " devolvido ao que era antes da execução");
      return true;
    });
  }

  void GiveFilesBack() {
    if (j_.database.empty()) return;  // option 1 moves no database
    const bool original_aside = j_.step >= 18 && host_.FileExists(j_.saved_database);
    const std::string v3 = Firebird3DatabasePath(j_.database);
    const bool v3_made = j_.step >= 51 && host_.FileExists(v3);
    // A server that holds a file open keeps it from being moved.
    if (original_aside) {
      for (const char* name : Firebird21Names())
        EnsureStopped(name, "serviço " + std::string(name) + " parado para devolver os arquivos");
    }
    if (v3_made)
      EnsureStopped(kits::kServerFirebird3,
                    std::string("serviço ") + kits::kServerFirebird3 + " parado para devolver os arquivos");
    if (original_aside && SetAside(j_.database)) {
      Move(j_.saved_database, j_.database, "banco de dados original devolvido a " + j_.database,
           "devolver o banco de dados original a " + j_.database);
    }
    original_back_ = host_.FileExists(j_.database) && !host_.FileExists(j_.saved_database);
    if (j_.step >= 17) SetAside(j_.backup);
    if (j_.step >= 20)
      SetAside(paths::FileIn(paths::FolderPart(j_.backup), std::string(kSavedPrefix) + kBackupFileName));
    if (v3_made) SetAside(v3);
  }

  void GiveServicesBack() {
    if (j_.firebird15) {  // steps 4 to 6 deleted its services
      const bool ran = Before(kits::kGuardianDefaultInstance) == ServiceState::Running ||
                       Before(kits::kServerDefaultInstance) == ServiceState::Running;
      bool installed = true;
      if (IsInstalled(Before(kits::kGuardianDefaultInstance)) &&
          QueryService(ctx_, kits::kGuardianDefaultInstance) == ServiceState::NotInstalled) {
        installed = Register(Kit::Firebird15, kits::kGuardianDefaultInstance,
                             "serviço do Firebird 1.5 registrado novamente",
                             "registrar o serviço do Firebird 1.5");
      }
      if (ran && installed) EnsureRunning(kits::kGuardianDefaultInstance);
    }
    GiveFirebird21Back();
    const ServiceState firebird3 = Before(kits::kServerFirebird3);
    if (firebird3 == ServiceState::Running) {
      EnsureRunning(kits::kServerFirebird3);
    } else if (firebird3 != ServiceState::Unknown) {  // a state never learned is left alone
      EnsureStopped(kits::kServerFirebird3, std::string("serviço ") + kits::kServerFirebird3 +
                                                " parado, como estava antes da execução");
    }
  }

  /// The 2.1 server runs again if it ran before, under whichever name it has now; it never
  /// starts while the file at the database's path is not the original.
  void GiveFirebird21Back() {
    const std::vector<const char*> names = Firebird21Names();
    for (const char* name : names)
      if (Before(name) == ServiceState::Running) firebird21_ran_before_ = true;
    if (!firebird21_ran_before_) {
      for (const char* name : names)  // a state never learned is left alone
        if (Before(name) == ServiceState::Unknown) return;
      for (const char* name : names)
        EnsureStopped(name, "serviço " + std::string(name) + " parado, como estava antes da execução");
      return;
    }
    std::string chosen;
    for (const char* name : names) {  // a guardian before a server, the new name before the old
      const bool guardian = std::string(name).find("Guardian") != std::string::npos;
      if (guardian && IsInstalled(QueryService(ctx_, name))) {
        chosen = name;
        break;
      }
    }
    for (const char* name : names) {
      if (chosen.empty() && IsInstalled(QueryService(ctx_, name))) chosen = name;
    }
    if (chosen.empty()) {  // stopped between the deletion of its old name and the new one
      if (!Register(Kit::Firebird21, kits::kGuardianFirebird21,
                    "serviço do Firebird 2.1 registrado como Firebird_2_1",
                    "registrar o serviço do Firebird 2.1"))
        return;
      chosen = kits::kGuardianFirebird21;
    }
    if (!j_.database.empty() && !original_back_) {
      Failed("iniciar o serviço " + chosen,
             "o banco de dados original não voltou a " + j_.database + " (inicie-o depois disso)",
             kits::ServiceCommand(ServiceAction::Start, chosen));
      return;
    }
    firebird21_running_ = EnsureRunning(chosen);
  }

  Context& ctx_;
  Host& host_;
  const RunJournal& j_;
  std::vector<std::string> failures_;
  bool did_something_ = false;
  bool original_back_ = true;
  bool firebird21_ran_before_ = false;
  bool firebird21_running_ = false;
};

}  // namespace

SiteGivenBack GiveSiteBack(Context& ctx) {
  const RecoveryTitle title(ctx.host);
  {
    RunLock lock(ctx.host);
    ctx.recovering = true;
  }
  SiteGivenBack result = Recovery(ctx).Run();
  try {
    if (result.complete) {
      EndJournal(ctx);
    } else {
      ctx.journal->pending.clear();
      for (const std::string& line : result.report)
        if (line.rfind(kNotPossible, 0) == 0) ctx.journal->pending.push_back(line);
      WriteJournal(ctx);
    }
  } catch (...) {
    // The site is as the report says; a journal that cannot be updated changes nothing of it.
  }
  RunLock lock(ctx.host);
  ctx.recovering = false;
  return result;
}

}  // namespace updater
