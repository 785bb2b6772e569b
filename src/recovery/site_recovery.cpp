#include "recovery/site_recovery.h"

#include <cstdint>
#include <functional>
#include <optional>

#include "failure.h"
#include "firebird/migration_files.h"
#include "firebird/option.h"
#include "recovery/run_journal.h"
#include "firebird/service_control.h"
#include "firebird/tool_outcomes.h"
#include "firebird/firebird_kits.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "host/run_lock.h"
#include "program_files.h"
#include "text/trim.h"
#include "firebird/probes.h"
#include "recovery/checksummed_lines.h"
#include "host/system_text.h"
#include "host/time_stamp.h"
#include "text/size_text.h"
#include "recovery/unreadable_journal.h"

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
using Kind = JournalFact::Kind;

constexpr const char kFailedPrefix[] = "FALHA_";
const std::string kNotPossible = "Não foi possível ";

// How a console program ends when Ctrl+C or Ctrl+Break reaches it: the console gives the
// technician's keys to every program on it, the recovery's tools included.
constexpr std::uint32_t kEndedByCtrlC = 0xC000013A;
constexpr int kToolAttempts = 3;

// Answers of the service controller that leave a service as it was asked to be.
constexpr std::uint32_t kNotStarted = 1062;
constexpr std::uint32_t kAlreadyRunning = 1056;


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
    GiveKitFoldersBack();
    GiveServicesBack();
    if (!did_something_ && failures_.empty() && lost_.empty()) Done("nada a desfazer");
    SiteGivenBack result;
    result.complete = failures_.empty() && lost_.empty();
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
    result.report.insert(result.report.end(), lost_.begin(), lost_.end());
    result.report.insert(result.report.end(), failures_.begin(), failures_.end());
    return result;
  }

 private:
  /// `name` in `folder`, or the first of "stem (2).ext", "stem (3).ext", ... that is free.
  std::string FreeName(const std::string& folder, const std::string& name) {
    const std::string extension = paths::FileExtension(name);
    const std::string stem = name.substr(0, name.size() - extension.size());
    std::string path = paths::FileIn(folder, name);
    for (int n = 2; host_.FileExists(path) || host_.DirectoryExists(path); ++n)
      path = paths::FileIn(folder, stem + " (" + std::to_string(n) + ")" + extension);
    return path;
  }

  void Done(const std::string& what) {
    did_something_ = true;
    ctx_.log.Add("Recuperação: " + what + ".");
  }
  void Failed(const std::string& action, const std::string& why, const std::string& by_hand) {
    failures_.push_back(kNotPossible + action + ": " + WithoutFullStop(why) +
                        ". Faça à mão: " + by_hand + ".");
  }
  std::string Why(std::uint32_t code) { return SystemWords(host_, code); }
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
  ToolRun RunUndoTool(const CommandLine& command) {
    ToolRun run = ctx_.tools.Run(command, 0, ChildEcho::LogOnly);
    for (int attempt = 1; attempt < kToolAttempts && run.outcome.started &&
                          run.outcome.exit_code == kEndedByCtrlC;
         ++attempt)
      run = ctx_.tools.Run(command, 0, ChildEcho::LogOnly);
    return run;
  }

  ServiceState Before(const char* name) const {
    const auto found = j_.services_before.find(name);
    return found == j_.services_before.end() ? ServiceState::Unknown : found->second;
  }

  /// sc.exe stop or start, then the state it settles in.
  bool Control(ServiceAction action, const std::string& name, const std::string& done) {
    const CommandLine arguments = kits::ServiceCommand(action, name);
    const std::string command = Flatten(arguments);  // as the technician types it by hand
    const bool start = action == ServiceAction::Start;
    const std::string action_text = std::string(start ? "iniciar" : "parar") + " o serviço " + name;
    return Attempt(action_text, command, [&] {
      const ToolRun run = RunUndoTool(arguments);
      const std::uint32_t code = run.outcome.exit_code;
      if (!run.outcome.started) {
        Failed(action_text, "o sc não pôde ser iniciado", command);
        return false;
      }
      if (code != 0 && code != (start ? kAlreadyRunning : kNotStarted)) {
        Failed(action_text, Why(code), command);
        return false;
      }
      if (SettledState(ctx_.tools, name) != (start ? ServiceState::Running : ServiceState::Stopped)) {
        Failed(action_text, start ? "o serviço não ficou em execução" : "o serviço não parou",
               command);
        return false;
      }
      Done(done);
      return true;
    });
  }
  bool EnsureRunning(const std::string& name) {
    if (SettledState(ctx_.tools, name) == ServiceState::Running) return true;
    return Control(ServiceAction::Start, name, "serviço " + name + " iniciado");
  }
  void EnsureStopped(const std::string& name, const std::string& done) {
    if (Active(QueryService(ctx_.tools, name))) Control(ServiceAction::Stop, name, done);
  }
  /// A kit's instsvc, as the run's own steps call it, for `service`.
  bool Register(Kit kit, const std::string& service, const std::string& done,
                const std::string& action) {
    const CommandLine arguments = kits::InstallServiceCommand(j_.install_root, kit);
    const std::string command = Flatten(arguments);
    return Attempt(action, command, [&] {
      const ToolRun run = RunUndoTool(arguments);
      if (IsInstalled(QueryService(ctx_.tools, service))) {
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
  /// A file or folder the run made: kept beside, under "FALHA_<start>_" and its name, with
  /// " (2)", " (3)", ... before the extension when that name is taken.
  bool SetAside(const std::string& path) {
    if (!host_.FileExists(path) && !host_.DirectoryExists(path)) return true;
    const std::string kept = FreeName(paths::FolderPart(path),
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
    for (const JournalFact& fact : j_.facts) {
      if (fact.kind == Kind::DatabasesConfAbsent) RemoveDatabasesConf(fact.path);
      if (fact.kind == Kind::DatabasesConfKept) CopyDatabasesConfBack(fact);
    }
  }
  void RemoveDatabasesConf(const std::string& installed) {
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
  }
  void CopyDatabasesConfBack(const JournalFact& kept) {
    const std::string& installed = kept.path;
    const std::string saved = SavedDatabasesConfPath(ctx_.state.AppDir);
    const std::string by_hand = "copy /y \"" + saved + "\" \"" + installed + "\"";
    const std::string action = "devolver o conteúdo anterior ao " + installed;
    Attempt(action, by_hand, [&] {
      const std::string before = host_.ReadWholeFile(saved);
      if (kept.crc && (before.size() != kept.size || Crc32(before) != *kept.crc)) {
        Failed(action, "a cópia guardada em " + saved + " não é a que a execução guardou",
               "devolva o conteúdo anterior ao " + installed);
        return false;
      }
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

  /// Whether the file at `path` is the one `identity` names. A journal of the version before
  /// this one knows no identity: there, any file at the kept name was the original.
  bool IsFile(const std::string& path, const std::optional<FileIdentity>& identity) {
    if (!identity) return host_.FileExists(path);
    const SystemResult<FileIdentity> now = host_.IdentifyFile(path);
    return now && SameFile(*now, *identity);
  }

  /// The database the run moved aside at step 18, found by its identity and put back at its
  /// path; whatever else is there is the run's copy and goes aside.
  void GiveOriginalBack(const JournalFact& moved) {
    const bool legacy = !moved.identity;
    const bool at_path = legacy ? !host_.FileExists(moved.to) : IsFile(moved.path, moved.identity);
    if (at_path) return;
    const bool aside = IsFile(moved.to, moved.identity);
    if (aside) {
      // A server that holds a file open keeps it from being moved.
      for (const char* name : Firebird21Names())
        EnsureStopped(name, "serviço " + std::string(name) + " parado para devolver os arquivos");
      StopFirebird3ForItsDatabase();
      if (SetAside(moved.path))
        Move(moved.to, moved.path, "banco de dados original devolvido a " + moved.path,
             "devolver o banco de dados original a " + moved.path);
    }
    original_back_ = legacy ? host_.FileExists(moved.path) && !host_.FileExists(moved.to)
                            : IsFile(moved.path, moved.identity);
    if (original_back_ || aside) return;
    // Whatever the 2.1 server would serve now is a copy that applications must not write to.
    for (const char* name : Firebird21Names())
      EnsureStopped(name, "serviço " + std::string(name) +
                              " parado: o banco de dados original não foi encontrado");
    ReportOriginalLost(moved);
  }
  void ReportOriginalLost(const JournalFact& moved) {
    const FileIdentity& id = *moved.identity;
    std::string sentence = "O banco de dados original (" + BytesText(id.size) + ", gravado em " +
                           DateAndTime(id.written) + ") não está em " + moved.path + " nem em " +
                           moved.to + "; ";
    sentence += host_.FileExists(moved.path)
                    ? "o arquivo em " + moved.path + " é uma cópia desta execução."
                    : "não há arquivo em " + moved.path + ".";
    lost_.push_back(sentence + " O Firebird 2.1 não foi iniciado.");
  }
  /// The Firebird 3 server may hold the database the run restored on it: stopped, once, before
  /// that file is moved.
  void StopFirebird3ForItsDatabase() {
    const std::string restored = Firebird3DatabasePath(j_.database);
    if (stopped_firebird3_ || !j_.Has(Kind::FileCreated, restored) || !host_.FileExists(restored))
      return;
    EnsureStopped(kits::kServerFirebird3, std::string("serviço ") + kits::kServerFirebird3 +
                                              " parado para devolver os arquivos");
    stopped_firebird3_ = true;
  }

  void GiveFilesBack() {
    // First what was the site's: a file the run moved that it had not made.
    for (const JournalFact& fact : j_.facts) {
      if (fact.kind != Kind::FileMoved || j_.Has(Kind::FileCreated, fact.path)) continue;
      if (fact.path == j_.database) GiveOriginalBack(fact);
    }
    // Then what the run made, under its name or the one it moved it to, goes aside.
    for (const JournalFact& fact : j_.facts) {
      if (fact.kind == Kind::FileCreated) {
        if (fact.path == Firebird3DatabasePath(j_.database)) StopFirebird3ForItsDatabase();
        SetAside(fact.path);
      }
      if (fact.kind == Kind::FileMoved && j_.Has(Kind::FileCreated, fact.path)) SetAside(fact.to);
    }
  }

  /// A kit folder that the run created and into which it registered no service held nothing
  /// before the run: what an interrupted extraction left there goes aside, whole.
  void GiveKitFoldersBack() {
    for (const JournalFact& fact : j_.facts) {
      if (fact.kind != Kind::FolderCreated || !host_.DirectoryExists(fact.path)) continue;
      if (j_.Has(Kind::ServiceRegistered, kits::kServerFirebird3) &&
          IsInstalled(QueryService(ctx_.tools, kits::kServerFirebird3)))
        continue;
      SetAside(fact.path);
    }
  }

  bool Touched(const char* name) const {
    return j_.Has(Kind::ServiceStopped, name) || j_.Has(Kind::ServiceDeleted, name);
  }
  /// Ran before the run: so the look found it, or the run stopped it and the look did not find
  /// it stopped (a failed look counts as running), as at the end of a run that worked.
  bool WasRunning(const char* name) const {
    return Active(Before(name)) || StartsAgain(Before(name), Touched(name));
  }
  bool WasInstalled(const char* name) const {
    const ServiceState before = Before(name);
    return IsInstalled(before) || (before == ServiceState::Unknown && Touched(name));
  }

  void GiveServicesBack() {
    if (j_.firebird15) {  // steps 4 to 6 deleted its services
      const bool ran = WasRunning(kits::kGuardianDefaultInstance) ||
                       WasRunning(kits::kServerDefaultInstance);
      bool installed = true;
      if (WasInstalled(kits::kGuardianDefaultInstance) &&
          QueryService(ctx_.tools, kits::kGuardianDefaultInstance) == ServiceState::NotInstalled) {
        installed = Register(Kit::Firebird15, kits::kGuardianDefaultInstance,
                             "serviço do Firebird 1.5 registrado novamente",
                             "registrar o serviço do Firebird 1.5");
      }
      if (ran && installed) EnsureRunning(kits::kGuardianDefaultInstance);
    }
    GiveFirebird21Back();
    if (WasRunning(kits::kServerFirebird3)) {
      EnsureRunning(kits::kServerFirebird3);
    } else if (Before(kits::kServerFirebird3) != ServiceState::Unknown) {
      // a state never learned, of a service the run did not stop, is left alone
      EnsureStopped(kits::kServerFirebird3, std::string("serviço ") + kits::kServerFirebird3 +
                                                " parado, como estava antes da execução");
    }
  }

  /// The 2.1 server runs again if it ran before, under whichever name it has now; it never
  /// starts while the file at the database's path is not the original.
  void GiveFirebird21Back() {
    const std::vector<const char*> names = Firebird21Names();
    for (const char* name : names)
      if (WasRunning(name)) firebird21_ran_before_ = true;
    if (!firebird21_ran_before_) {
      for (const char* name : names)  // a state never learned is left alone
        if (Before(name) != ServiceState::Unknown)
          EnsureStopped(name, "serviço " + std::string(name) + " parado, como estava antes da execução");
      return;
    }
    std::string chosen;
    for (const char* name : names) {  // a guardian before a server, the new name before the old
      const bool guardian = std::string(name).find("Guardian") != std::string::npos;
      if (guardian && IsInstalled(QueryService(ctx_.tools, name))) {
        chosen = name;
        break;
      }
    }
    for (const char* name : names) {
      if (chosen.empty() && IsInstalled(QueryService(ctx_.tools, name))) chosen = name;
    }
    if (chosen.empty()) {  // stopped between the deletion of its old name and the new one
      if (!Register(Kit::Firebird21, kits::kGuardianFirebird21,
                    "serviço do Firebird 2.1 registrado como Firebird_2_1",
                    "registrar o serviço do Firebird 2.1"))
        return;
      chosen = kits::kGuardianFirebird21;
    }
    if (!lost_.empty()) return;  // said already: the 2.1 server does not start on a copy
    if (!j_.database.empty() && !original_back_) {
      Failed("iniciar o serviço " + chosen,
             "o banco de dados original não voltou a " + j_.database + " (inicie-o depois disso)",
             Flatten(kits::ServiceCommand(ServiceAction::Start, chosen)));
      return;
    }
    firebird21_running_ = EnsureRunning(chosen);
  }

  Context& ctx_;
  Host& host_;
  const RunJournal& j_;
  std::vector<std::string> failures_;
  std::vector<std::string> lost_;  // the original found nowhere
  bool stopped_firebird3_ = false;
  bool did_something_ = false;
  bool original_back_ = true;
  bool firebird21_ran_before_ = false;
  bool firebird21_running_ = false;
};

}  // namespace

SiteGivenBack GiveSiteBack(Context& ctx) {
  const RecoveryTitle title(ctx.host);
  ctx.phase.BeginRecovery();
  SiteGivenBack result = Recovery(ctx).Run();
  if (!result.complete) result.report.push_back(NextStartLine(ctx.state.AppDir, ctx.host.Now()));
  try {
    if (result.complete) {
      (void)EndJournal(ctx);  // a journal left unmarked is given back again: nothing to undo
    } else {
      ctx.journal->pending.clear();
      for (const std::string& line : result.report)
        if (line.rfind(kNotPossible, 0) == 0) ctx.journal->pending.push_back(line);
      WriteJournal(ctx);
    }
  } catch (...) {
    // The site is as the report says; a journal that cannot be updated changes nothing of it.
  }
  ctx.phase.EndRecovery();
  return result;
}

}  // namespace updater
