// The wizard driver: start-up, the "FIREBIRD" start or the menu, the option and its notices,
// the hand-over to the inputs and the run, and both ends of a run with the run log file.
//
// Everything from the creation of the lists to the writing of the run log on success runs inside
// one failure handler. A failure once the steps have begun changing the machine gives the site
// back before it is reported. Exit status: 0 after a clean run, 2 after a run that completed
// with warnings, 1 after a failure that left the site as it was found (or changed nothing), 3
// after one that could not give the site back whole. The failure path itself never lets
// anything escape: when the run log cannot be written there either, both reports go to the
// console, and the program still waits for ENTER and ends.

#include "wizard/driver.h"

#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "failure.h"
#include "firebird/option.h"
#include "recovery/run_journal.h"
#include "host/secret_files.h"
#include "recovery/site_recovery.h"
#include "recovery/unreadable_journal.h"
#include "host/path_parts.h"
#include "host/run_lock.h"
#include "program_files.h"
#include "text/trim.h"
#include "wizard/dialogue.h"
#include "wizard/interruption.h"
#include "wizard/option_number.h"
#include "wizard/run_summary.h"
#include "host/run_log.h"
#include "rehearsal/work_folder.h"
#include "wizard/rehearsal_command.h"
#include "wizard/site_check.h"

namespace updater {
namespace {

constexpr const char* kFirebirdStartWord = "FIREBIRD";
constexpr const char* kFirebirdStartOption = "1";
constexpr const char* kOutOfMemoryKind = "EOutOfMemory";
// Another copy works on the machine: this one changes nothing.
constexpr const char kAnotherCopyRuns[] =
    "Outra execução deste aplicativo está em andamento. Nada foi alterado.";
// A run that finds the journal of a run that was killed gives that run's site back first.
constexpr const char kEarlierRunInterrupted[] =
    "Uma execução anterior foi interrompida. Devolvendo o site ao estado anterior…";
// Options 1, 2 and 4, and the recovery of an earlier run's journal, change the services, which
// only an elevated process may: without it the run would go far before the first refusal.
constexpr const char kRunAsAdministrator[] =
    "Execute o Updater como administrador (botão direito, \"Executar como administrador\"). "
    "Nada foi alterado.";
// The exit statuses besides 0.
constexpr int kFailed = 1;                  // failed; the site is as it was found
constexpr int kCompletedWithWarnings = 2;   // completed while some of its tools failed
constexpr int kSiteNotGivenBack = 3;        // failed, and the site could not be given back whole

void ShowLines(Host& host, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) host.WriteLine(line);
}

void WaitForEnter(Host& host) { host.ReadLine(); }

void MakeLists(Context& ctx) {
  RunState& state = ctx.state;
  ctx.log.Begin();
  state.AppDir = paths::FolderPart(ctx.host.ProgramPath().value_or(""));
}

void StartUp(Context& ctx, const WizardStages& stages) {
  RunState& state = ctx.state;
  RemoveLeftSecretFiles(ctx.host, state.AppDir, ctx.log);
  const std::vector<std::string> args = ctx.host.Arguments();
  state.DatabaseName = args.size() > 0 ? Trim(args[0]) : "";
  state.PackageFile = args.size() > 1 ? Trim(args[1]) : "";
  state.InstallRoot = stages.find_install_root(ctx.host);
}

void FirebirdStart(Context& ctx) {
  ctx.host.WriteLine(dialogue::kFirebirdStartPrompt);
  ctx.state.OptionText = std::string(kFirebirdStartOption);
  ctx.host.WriteLine("");
  WaitForEnter(ctx.host);
}

void MenuStart(Context& ctx, const WizardStages& stages) {
  ctx.log.Add(dialogue::kRunStarted);
  ctx.log.Add("");
  ShowLines(ctx.host, dialogue::BannerTop());
  ctx.host.WriteLine(dialogue::VersionLine(stages.app_version(ctx.host)));
  ShowLines(ctx.host, dialogue::MenuLines());
  ctx.state.OptionText = ctx.host.ReadLine();
}

void ReadOption(Context& ctx) {
  ctx.state.Option = ReadOptionNumber(ctx.state.OptionText);
  if (!Option::FromNumber(ctx.state.Option)) throw Failure::Base(dialogue::kNoOptionSelected);
}

/// Refuses, before anything changes, a start that would change the services without the rights
/// to.
void RequireAdministratorRights(bool elevated) {
  if (!elevated) throw Failure::Base(kRunAsAdministrator);
}

void ShowNotices(Context& ctx) {
  const Option option = ChosenOption(ctx.state);
  ShowLines(ctx.host, dialogue::NoticeLines(option));
  if (option.AsksToContinue()) WaitForEnter(ctx.host);
}

/// The run log of the success path could not be written. The failure path tries once more;
/// when that fails too, its report is the same and is not shown a second time.
class RunLogFailure : public Failure {
 public:
  explicit RunLogFailure(const Failure& failure) : Failure(failure) {}
};

/// Closing line, its log entry and the run log file: the part of the success path that a
/// failure can still divert. A run whose tools left warnings says how many first, then every run
/// says what it proved and where its log is.
void FinishRun(Context& ctx) {
  if (const int warnings = ctx.findings.warnings; warnings > 0) {
    const std::string summary = "Concluído com " + std::to_string(warnings) +
                                " aviso(s); veja os detalhes no log da execução.";
    ctx.host.WriteLine(summary);
    ctx.log.Add(summary);
  }
  // What the run proved, and where its log goes: its name is fixed now.
  const RunProofs& proofs = ctx.findings.proofs;
  const SummaryFacts facts{
      ChosenOption(ctx.state),
      proofs.first_step_ms ? ctx.host.Milliseconds() - *proofs.first_step_ms : 0,
      paths::Quoted(ctx.state.ConfiguredDatabase), ctx.log.FixFileName()};
  for (const std::string& line : RunSummary(proofs, facts)) {
    ctx.host.WriteLine(line);
    ctx.log.Add(line);
  }
  ctx.host.WriteLine("");
  ctx.host.WriteLine(dialogue::kRunFinished);
  ctx.log.Add(dialogue::kRunFinished);
  try {
    ctx.log.Write();
  } catch (const Failure& failure) {
    throw RunLogFailure(failure);
  }
}

// --- The failure path: nothing in it may escape ------------------------------------------

void ShowLineIgnoringFailure(Host& host, const std::string& line) noexcept {
  try {
    host.WriteLine(line);
  } catch (...) {
    // The console is gone; the run log holds the report.
  }
}

void WaitForEnterIgnoringFailure(Host& host) noexcept {
  try {
    WaitForEnter(host);
  } catch (...) {
  }
}

void DeleteScriptFiles(Context& ctx) noexcept {
  for (const char* name : kPasswordScriptNames) {  // a failed run leaves none behind
    try {
      ctx.secret_files.DeleteLeft(paths::FileIn(ctx.state.AppDir, name));
    } catch (...) {
    }
  }
}

/// The run has written its log (or tried to) and waits for the last ENTER: an interruption
/// from now on only ends the process, with `status`.
void EndOfRun(Context& ctx, int status) noexcept {
  ctx.phase.Finish(status);
}

/// Appends the report to the run log and writes the file; gives "" when that worked, otherwise
/// the report of what went wrong.
std::string WriteFailureLog(Context& ctx, const std::string& report) {
  try {
    ctx.phase.Exclusively([&] {
      ctx.log.Add(report);
      ctx.log.Write();
    });
    return "";
  } catch (const Failure& failure) {
    return failure.report();
  } catch (const std::bad_alloc&) {
    return std::string(kOutOfMemoryKind) + ": Out of memory";
  } catch (const std::exception& e) {
    return std::string("Exception: ") + e.what();
  }
}

/// `report_is_the_log`: the failure being reported is the run log's own.
int EndWithFailure(Context& ctx, std::string_view kind, std::string_view message,
                   bool report_is_the_log = false) noexcept {
  int status = kFailed;
  try {
    DeleteScriptFiles(ctx);
    std::string report = Failure(std::string(kind), std::string(message)).report();
    if (ctx.journal) {  // the steps had begun changing the machine
      status = kSiteNotGivenBack;
      const SiteGivenBack back = GiveSiteBack(ctx);
      for (const std::string& line : back.report) report += "\r\n" + line;
      if (back.complete) status = kFailed;
    }
    const std::string log_path = ctx.log.FixFileName();
    const std::string log_failure = WriteFailureLog(ctx, report);
    ShowLineIgnoringFailure(ctx.host, report);
    if (!log_failure.empty() && !report_is_the_log) ShowLineIgnoringFailure(ctx.host, log_failure);
    if (log_failure.empty()) ShowLineIgnoringFailure(ctx.host, FailureLogLine(log_path));
    ShowLineIgnoringFailure(ctx.host, "");
    ShowLineIgnoringFailure(ctx.host, dialogue::kPressEnterToClose);
  } catch (...) {
    // Out of memory while reporting: nothing more can be done but wait and end.
  }
  EndOfRun(ctx, status);
  WaitForEnterIgnoringFailure(ctx.host);
  return status;
}

/// The journal of a run that was killed (or whose site could not be given back whole) is in
/// the program folder: its site is given back before anything else, with a log of its own.
/// Gives the exit status when that could not be done whole (the program then ends, with the
/// manual steps on the console), or -1 to go on with this run.
int GiveBackAfterEarlierRun(Context& ctx) {
  RemoveLeftNewJournal(ctx.host, ctx.state.AppDir);
  std::optional<JournalReading> reading = ReadJournal(ctx.host, ctx.state.AppDir);
  if (!reading) return -1;
  if (reading->journal && reading->journal->finished) {  // its run ended well: nothing to undo
    RemoveFinishedJournal(ctx.host, ctx.state.AppDir);
    return -1;
  }
  ctx.host.WriteLine(kEarlierRunInterrupted);
  ctx.log.Add(kEarlierRunInterrupted);
  SiteGivenBack back;
  if (reading->journal) {
    ctx.journal = std::move(reading->journal);
    ctx.phase.SetJournalOnDisk(true);
    back = GiveSiteBack(ctx);
    ctx.journal.reset();
  } else {  // nothing is undone from a journal that cannot be trusted, and it stays
    back.complete = false;
    back.report = UnreadableJournalReport(ctx.host, ctx.state.AppDir, reading->unreadable);
  }
  for (const std::string& line : back.report) ctx.log.Add(line);
  std::string log_failure;
  const std::string log_path = ctx.log.FixFileName(kRecoveryLogHead);
  try {
    ctx.log.Write(kRecoveryLogHead);
  } catch (const Failure& failure) {
    log_failure = failure.report();
  }
  ctx.log.Begin();
  for (const std::string& line : back.report) ctx.host.WriteLine(line);
  if (!log_failure.empty()) ctx.host.WriteLine(log_failure);
  if (log_failure.empty()) ctx.host.WriteLine(FailureLogLine(log_path));
  ctx.host.WriteLine("");
  if (back.complete) return -1;
  ctx.host.WriteLine(dialogue::kPressEnterToClose);
  EndOfRun(ctx, kSiteNotGivenBack);
  WaitForEnterIgnoringFailure(ctx.host);
  return kSiteNotGivenBack;
}

/// The site check's report is on the console and in its files: the technician reads it, then
/// closes the window.
int EndSiteCheck(Context& ctx, int status) {
  ctx.host.WriteLine("");
  ctx.host.WriteLine(dialogue::kPressEnterToClose);
  EndOfRun(ctx, status);
  WaitForEnterIgnoringFailure(ctx.host);
  return status;
}

/// A second copy started while one runs: it says so and ends, with no run log (the first copy's
/// log of the same second would be replaced) and nothing else touched.
int RefuseSecondCopy(Host& host) noexcept {
  ShowLineIgnoringFailure(host, kAnotherCopyRuns);
  ShowLineIgnoringFailure(host, "");
  ShowLineIgnoringFailure(host, dialogue::kPressEnterToClose);
  WaitForEnterIgnoringFailure(host);
  return kFailed;
}

}  // namespace

int RunWizard(Host& host, const WizardStages& stages) {
  // The services and databases are the machine's: one copy at a time, before anything else.
  if (!host.TakeMachineLock()) return RefuseSecondCopy(host);
  Context ctx(host);
  InterruptionWatch watch(ctx);
  try {
    MakeLists(ctx);
    // The site check changes nothing: not even an earlier run's journal is looked at for more
    // than its presence.
    if (AsksForSiteCheck(host.Arguments())) return EndSiteCheck(ctx, RunSiteCheck(ctx, stages));
    // Nor does the rehearsal, which works on copies in a folder of its own.
    if (AsksForRehearsal(host.Arguments())) return EndSiteCheck(ctx, RunRehearsal(ctx, stages));
    const bool elevated = host.RunsElevated();
    if (host.FileExists(JournalPath(ctx.state.AppDir))) RequireAdministratorRights(elevated);
    if (const int status = GiveBackAfterEarlierRun(ctx); status >= 0) return status;
    StartUp(ctx, stages);
    if (ctx.state.DatabaseName == kFirebirdStartWord) {
      FirebirdStart(ctx);
    } else {
      MenuStart(ctx, stages);
    }
    ReadOption(ctx);
    if (ChosenOption(ctx.state).NeedsAdministratorRights()) RequireAdministratorRights(elevated);
    ShowNotices(ctx);
    stages.gather_inputs(ctx);
    stages.load_credentials(ctx);  // before anything on the machine changes
    stages.check_before_run(ctx);
    // What a killed rehearsal left beside the database holds copies of the customer's data.
    RemoveLeftRehearsals(host, ctx.log, ctx.state.DatabaseDir);
    stages.run_sequence(ctx);
    FinishRun(ctx);
  } catch (const RunLogFailure& failure) {
    return EndWithFailure(ctx, failure.kind(), failure.message(), /*report_is_the_log=*/true);
  } catch (const Failure& failure) {
    return EndWithFailure(ctx, failure.kind(), failure.message());
  } catch (const std::bad_alloc&) {
    return EndWithFailure(ctx, kOutOfMemoryKind, "Out of memory");
  } catch (const std::exception& e) {
    return EndWithFailure(ctx, "Exception", e.what());
  }
  const int status = ctx.findings.warnings > 0 ? kCompletedWithWarnings : 0;
  EndOfRun(ctx, status);
  WaitForEnterIgnoringFailure(host);
  return status;
}

int RunWizard(Host& host) { return RunWizard(host, WizardStages{}); }

}  // namespace updater
