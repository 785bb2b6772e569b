#include "rehearsal/night_rehearsal.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "failure.h"
#include "firebird/command_runner.h"
#include "firebird/firebird_kits.h"
#include "firebird/gbak_output.h"
#include "firebird/text_look.h"
#include "firebird/tool_outcomes.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "host/system_text.h"
#include "host/text_files.h"
#include "package/zip_extract.h"
#include "rehearsal/duplicate_keys.h"
#include "rehearsal/embedded_kit_conf.h"
#include "rehearsal/known_errors.h"
#include "rehearsal/legacy_queries.h"
#include "rehearsal/rehearsal_commands.h"
#include "rehearsal/copy_checks.h"
#include "run/night_estimate.h"
#include "rehearsal/work_folder.h"
#include "run/data_reconciliation.h"
#include "run/progress_title.h"
#include "run/run_sequence.h"
#include "run/text_classes.h"
#include "text/clock_text.h"
#include "title_text.h"

namespace updater {
namespace {

using Level = RehearsalFinding::Level;

// The rows of the night's step table that the rehearsal runs on its copy, and the numbers under
// which the title counts the rehearsal's own phases that stand for the night's steps.
constexpr int kFirstConversionStep = 21;
constexpr int kLastConversionStep = 32;
constexpr int kKitStep = 42;
constexpr int kBackupStep = 17;
constexpr int kRestore21Step = 19;
constexpr int kSecondBackupStep = 40;
constexpr int kRestore3Step = 51;

// The site's scripts that the conversion and the security steps read by their bare names, in
// the tools' folder.
constexpr const char* kSiteScripts[] = {"ScriptRemovendoIndices.sql", "ScriptCriacaoDomains.sql",
                                        "ScriptAlterandoTodosDominios.sql",
                                        "ScriptCriaProcedurePrivileges.sql"};

/// The rehearsal kit's tools read its own folder's configuration and take no user or password
/// from the environment.
EnvironmentChanges KitEnvironment(const RehearsalPaths& paths) {
  EnvironmentChanges changes;
  changes.set = {{"FIREBIRD", kits::KitRoot(paths.kit_root, kits::Kit::Firebird30)}};
  changes.removed = {"ISC_USER", "ISC_PASSWORD"};
  return changes;
}

/// Swaps the run's record of paths for the copy's while it lives: the night's steps and looks
/// then work on the copy, in the work folder.
class CopyPaths {
 public:
  CopyPaths(RunState& state, RunState copy) : state_(state), saved_(std::exchange(state, std::move(copy))) {}
  ~CopyPaths() { state_ = std::move(saved_); }
  CopyPaths(const CopyPaths&) = delete;
  CopyPaths& operator=(const CopyPaths&) = delete;

 private:
  RunState& state_;
  RunState saved_;
};

class Rehearsal {
 public:
  Rehearsal(Context& ctx, const std::string& stamp)
      : ctx_(ctx),
        paths_(RehearsalPathsFor(ctx.state.DatabaseDir, stamp)),
        live_(ctx.state),
        kit_tools_(ctx.tools.InFolder(paths_.work, KitEnvironment(paths_))) {}

  RehearsalResult Run();

 private:
  void RunPhases(bool& folder_made);
  // A phase: its heading on the console and in the log, its body timed. The body gives the
  // sentence of its OK line (without the time) or raises the failure that blocks the rest.
  // `measured`, when given, takes the phase's time.
  bool Phase(const char* heading, const std::function<std::string()>& body,
             std::uint64_t* measured = nullptr);
  void Add(Level level, std::string sentence) { result_.findings.push_back({level, std::move(sentence)}); }

  GbakOutput RunGbak(ToolRunner& tools, const CommandLine& command, const GbakOutput* carried);
  // What a failed statement of the site's scripts means, with the key and the count of a
  // unique index's repeated keys, read from the databases.
  std::string ScriptFailureSentence(const std::string& output);
  RunState CopyState() const;
  // The folder holds one backup at a time: each is deleted once its restore is checked.
  void RemoveBackup();

  std::string PrepareFolder();
  std::string UnpackKit();
  std::string BackUpTheLiveDatabase();
  std::string RestoreOn21();
  std::string ConvertTheCopy();
  std::string BackUpTheCopy();
  std::string RestoreOnFirebird3();
  void FinishMeasurements();

  Context& ctx_;
  RehearsalPaths paths_;
  RunState live_;
  // The rehearsal's own kit runs in the work folder; the night's steps and the 2.1 tools run
  // through the run's own runner, in the folder the copy's paths name.
  ToolRunner kit_tools_;
  std::unique_ptr<ProgressTitle> title_;
  RehearsalResult result_;
  RehearsalMeasurements measured_;
  GbakOutput first_backup_;
  GbakOutput converted_backup_;
  GbakOutput restored_;
  RestoreSwitches switches_;
  std::map<std::string, std::string> repeated_keys_;  // a unique index's sentence, by index
};

constexpr const char kFailedHead[] = " falhou: ";

bool Rehearsal::Phase(const char* heading, const std::function<std::string()>& body,
                      std::uint64_t* measured) {
  ctx_.host.WriteLine(heading);
  ctx_.log.Add(heading);
  TitleHeading(ctx_, heading);
  const std::uint64_t start = ctx_.host.Milliseconds();
  try {
    std::string sentence = body();
    const std::uint64_t ms = ctx_.host.Milliseconds() - start;
    if (measured) *measured = ms;
    if (!sentence.empty()) Add(Level::Ok, sentence + " (" + MinutesSeconds(ms) + ").");
    return true;
  } catch (const RunInterrupted&) {
    throw;
  } catch (const Failure& failure) {
    Add(Level::Blocks, std::string(heading) + kFailedHead + failure.message());
    return false;
  }
}

GbakOutput Rehearsal::RunGbak(ToolRunner& tools, const CommandLine& command,
                              const GbakOutput* carried) {
  GbakOutput output;
  title_->CountRecords(output, carried ? carried->TotalRecords() : 0,
                       carried ? carried->indices().size() : 0);
  // The listing names tables and indices, never values, and what gbak says of a failure is
  // read whole: the output is kept for the sentence.
  std::string text;
  const ChildOutcome outcome = tools.Capture(
      command, 1, ctx_.log, false,
      [&output, &text](std::string_view chunk) {
        output.Feed(chunk);
        text.append(chunk);
      },
      ChildEcho::LogOnly);
  output.Finish();
  if (const std::string problem = RunProblem("gbak", outcome); !problem.empty()) {
    const std::string sentence = KnownErrorSentence(text);
    throw Failure::Base(sentence.empty() ? problem : problem + " " + sentence);
  }
  return output;
}

void Rehearsal::RemoveBackup() {
  if (!ctx_.host.FileExists(paths_.backup)) return;
  if (const SystemStatus removed = ctx_.host.RemoveFile(paths_.backup); !removed)
    throw Failure::Base("não foi possível apagar " + paths_.backup + " (" +
                        SystemWords(ctx_.host, removed.code) + ").");
}

RunState Rehearsal::CopyState() const {
  RunState copy = live_;
  copy.AppDir = paths_.work;
  copy.DatabaseDir = paths_.work;
  copy.DatabaseName = paths_.copy21;
  copy.ConfiguredDatabase = paths_.copy21;
  copy.BackupFile = paths_.backup;
  copy.ToolFilesDir = paths_.work;
  return copy;
}

std::string Rehearsal::PrepareFolder() {
  WorkFolderNeeds needs;
  needs.database = ctx_.host.FileSize(live_.DatabaseName).value_or(0);
  // The unpacked kit is known from the package the checks before the rehearsal read.
  needs.kit = VerifyZip(ctx_.host, live_.PackageFile).unpacked_size;
  if (std::string blocked = PrepareWorkFolder(ctx_.host, paths_, needs); !blocked.empty())
    throw Failure::Base(blocked);
  for (const char* script : kSiteScripts) {
    const std::string from = paths::FileIn(live_.AppDir, script);
    if (ctx_.host.FileExists(from)) {
      if (const SystemStatus copied = ctx_.host.CopyReplacing(from, paths::FileIn(paths_.work, script));
          !copied)
        throw Failure::Base("não foi possível copiar " + from + " para " + paths_.work + ".");
    }
  }
  return "Pasta de trabalho " + paths_.work + " no volume do banco de dados";
}

std::string Rehearsal::UnpackKit() {
  title_->EnterStep(kKitStep, nullptr);
  const std::string folder = kits::KitRoot(paths_.kit_root, kits::Kit::Firebird30);
  if (const SystemStatus made = ctx_.host.MakeDirectory(folder); !made)
    throw Failure::Base("não foi possível criar a pasta " + folder + ".");
  ExtractZip(ctx_.host, live_.PackageFile, folder + "\\",
             [this] { if (ctx_.phase.Interrupted()) throw RunInterrupted(); });
  const std::string template_text =
      TextOfFileIfAny(ctx_.host, paths::FileIn(live_.AppDir, "firebird.conf")).value_or("");
  ctx_.host.WriteWholeFile(folder + "\\firebird.conf", EmbeddedKitConf(template_text));
  return "Kit do Firebird 3 do ensaio em " + folder + ", só com o acesso embutido";
}

std::string Rehearsal::BackUpTheLiveDatabase() {
  title_->EnterStep(kBackupStep, nullptr);
  first_backup_ = RunGbak(ctx_.tools,
                          rehearsal::ServerBackupCommand(live_.InstallRoot,
                                                         ctx_.credentials.LegacySysdbaPassword,
                                                         live_.DatabaseName, paths_.backup), nullptr);
  return "Backup do banco de dados em uso, pelo servidor Firebird 2.1: " +
         std::to_string(first_backup_.tables().size()) + " tabelas e " +
         std::to_string(first_backup_.TotalRecords()) + " registros";
}

/// A restore against the backup it read: the night's reconciliation.
void Reconcile(const GbakOutput& backup, const GbakOutput& restore) {
  std::vector<std::string> differences = RecordDifferences(backup, restore);
  for (std::string& line : MissingIndices(backup, restore)) differences.push_back(line);
  if (!restore.inactive_indices().empty()) {
    std::string named;
    for (const std::string& index : restore.inactive_indices())
      if (!index.empty() && named.find(index) == std::string::npos)
        named += (named.empty() ? "" : ", ") + index;
    differences.push_back("o gbak não conseguiu ativar o(s) índice(s) " + named + ".");
  }
  if (differences.empty()) return;
  std::string message = "a conferência entre o backup e o restore encontrou diferenças:";
  for (const std::string& line : differences) message += " " + line;
  throw Failure::Base(message);
}

std::string ReconciledSentence(const GbakOutput& backup) {
  return std::to_string(backup.tables().size()) + " tabelas, " +
         std::to_string(backup.TotalRecords()) + " registros e " +
         std::to_string(backup.indices().size()) + " índices iguais no backup e no restore";
}

std::string Rehearsal::RestoreOn21() {
  title_->EnterStep(kRestore21Step, nullptr);
  const GbakOutput restored = RunGbak(
      ctx_.tools,
      rehearsal::ServerRestoreCommand(live_.InstallRoot, ctx_.credentials.LegacySysdbaPassword,
                                      paths_.backup, paths_.copy21),
      &first_backup_);
  Reconcile(first_backup_, restored);
  RemoveBackup();
  return "Restore da cópia no Firebird 2.1: " + ReconciledSentence(first_backup_);
}

std::string Rehearsal::ScriptFailureSentence(const std::string& output) {
  const ToolError error = ReadToolError(output);
  if (error.known != KnownError::DuplicateKey) return KnownErrorSentence(error);
  // The removal script dropped the index on the copy: its key is read on the live database,
  // where it is still there; its repeated keys are counted on the copy.
  const std::optional<IndexKey> key = ReadIndexKey(
      AskThe21Server(ctx_.tools, ctx_.secret_files, ctx_.state, ctx_.credentials,
                     live_.DatabaseName, IndexKeyQuery(error.index)));
  std::optional<std::uint64_t> count;
  if (key)
    count = ReadDuplicateKeyCount(AskThe21Server(ctx_.tools, ctx_.secret_files, ctx_.state,
                                                 ctx_.credentials, paths_.copy21,
                                                 DuplicateKeyCountQuery(*key)));
  std::string sentence = KnownErrorSentence(error, key, count);
  repeated_keys_[error.index] = sentence;
  return sentence;
}

std::string Rehearsal::ConvertTheCopy() {
  RunFindings& findings = ctx_.findings;
  const int warnings_before = findings.warnings;
  const std::size_t texts_before = findings.warning_texts.size();
  const std::size_t scripts_before = findings.failed_script_outputs.size();
  // Each step timed in the log.
  std::uint64_t step_start = ctx_.host.Milliseconds();
  RunConversionSteps(ctx_, *title_, kFirstConversionStep, kLastConversionStep, [&](int step) {
    const std::uint64_t now = ctx_.host.Milliseconds();
    ctx_.log.Add("Ensaio: passo " + std::to_string(step) + " em " + MinutesSeconds(now - step_start));
    step_start = now;
  });
  // The tools that failed, in the words of the night's warnings, and what the site's scripts'
  // failures mean.
  for (std::size_t i = texts_before; i < findings.warning_texts.size(); ++i)
    ctx_.log.Add("Ensaio: " + findings.warning_texts[i]);
  std::size_t told = 0;
  for (std::size_t i = scripts_before; i < findings.failed_script_outputs.size(); ++i, ++told) {
    const std::string sentence = ScriptFailureSentence(findings.failed_script_outputs[i]);
    if (!sentence.empty()) Add(Level::Attention, sentence);
  }
  for (std::size_t i = texts_before; told == 0 && i < findings.warning_texts.size(); ++i)
    Add(Level::Attention, findings.warning_texts[i]);
  // What the scripts said is the rehearsal's finding, not a warning of its run.
  findings.warnings = warnings_before;
  return "Scripts do site na cópia (metadata, remoção e recriação dos índices, ZuZudu, "
         "domínios)";
}

std::string Rehearsal::BackUpTheCopy() {
  title_->EnterStep(kSecondBackupStep, nullptr);
  converted_backup_ =
      RunGbak(ctx_.tools,
              rehearsal::ServerBackupCommand(live_.InstallRoot, ctx_.credentials.LegacySysdbaPassword,
                                             paths_.copy21, paths_.backup),
              &first_backup_);
  if (std::vector<std::string> missing = MissingIndices(first_backup_, converted_backup_);
      !missing.empty()) {
    std::string message = "a conferência dos índices encontrou diferenças:";
    for (const std::string& line : missing) message += " " + line;
    for (const auto& [index, sentence] : repeated_keys_)
      if (message.find(index) != std::string::npos) message += " " + sentence;
    throw Failure::Base(message);
  }
  // The site's scripts ran through isql with no character set: the texts decide the
  // restore's switches, as in the night.
  const TitleOnlyText looking(ctx_, kLookingAtTheTexts);
  const TextLook texts = LookAtTexts(ctx_.tools, ctx_.secret_files, ctx_.state, ctx_.credentials,
                                     {false, paths_.copy21});
  if (!texts.complete) throw Failure::Base(UnreadTextsMessage({false, paths_.copy21}, texts));
  const TextDecision decision = DecideTexts(texts);
  for (const std::string& line : DecisionLogLines(decision)) ctx_.log.Add(line);
  if (decision.Mixed()) throw Failure::Base(MixedTextsReport(decision));
  switches_ = SwitchesFor(decision);
  return "Backup da cópia convertida: os " + std::to_string(first_backup_.indices().size()) +
         " índices do banco original foram recriados";
}

std::string Rehearsal::RestoreOnFirebird3() {
  title_->EnterStep(kRestore3Step, nullptr);
  restored_ = RunGbak(kit_tools_,
                      rehearsal::EmbeddedRestoreCommand(paths_.kit_root, paths_.backup,
                                                        paths_.copy3, switches_.data,
                                                        switches_.metadata),
                      &converted_backup_);
  Reconcile(converted_backup_, restored_);
  RemoveBackup();
  return "Restore no Firebird 3 com o kit do ensaio: " + ReconciledSentence(converted_backup_);
}

void Rehearsal::FinishMeasurements() {
  measured_.database = live_.DatabaseName;
  measured_.size = ctx_.host.FileSize(live_.DatabaseName).value_or(0);
  if (const SystemResult<FileIdentity> identity = ctx_.host.IdentifyFile(live_.DatabaseName))
    measured_.written = identity->written;
  for (const TableCount& table : first_backup_.tables()) measured_.records[table.name] = table.records;
  // What starting a tool costs: no run of the rehearsal's own took less.
  const std::optional<std::uint64_t> run = ctx_.tools.shortest_run_ms();
  const std::optional<std::uint64_t> kit_run = kit_tools_.shortest_run_ms();
  measured_.tool_start_ms = std::min(run.value_or(kit_run.value_or(0)), kit_run.value_or(run.value_or(0)));
  result_.measured = measured_;
  result_.night_seconds = NightSecondsFor(
      measured_, ctx_.host.DirectoryExists(kits::KitRoot(live_.InstallRoot, kits::Kit::Firebird15)));
}

RehearsalResult Rehearsal::Run() {
  bool folder_made = false;
  try {
    RunPhases(folder_made);
  } catch (...) {
    // Ctrl+C, or a failure no phase expects: the customer's data does not stay behind.
    title_.reset();
    if (folder_made) (void)RemoveWorkFolder(ctx_.host, paths_.work);
    throw;
  }
  title_.reset();
  if (folder_made) {
    if (std::string stayed = RemoveWorkFolder(ctx_.host, paths_.work); !stayed.empty())
      Add(Level::Attention, stayed);
  }
  return std::move(result_);
}

void Rehearsal::RunPhases(bool& folder_made) {
  std::vector<int> steps = {kKitStep, kBackupStep, kRestore21Step};
  for (int step = kFirstConversionStep; step <= kLastConversionStep; ++step) steps.push_back(step);
  steps.insert(steps.end(), {kSecondBackupStep, kRestore3Step});
  title_ = std::make_unique<ProgressTitle>(ctx_, steps);
  ctx_.tools.ForgetRunTimes();  // the site check's looks ran before

  const bool ran =
      Phase("Preparando a pasta do ensaio",
            [&] {
              std::string sentence = PrepareFolder();
              folder_made = true;
              return sentence;
            }) &&
      Phase("Preparando o kit do Firebird 3 do ensaio", [&] { return UnpackKit(); }) &&
      Phase("Ensaio: efetuando backup do banco em uso", [&] { return BackUpTheLiveDatabase(); },
            &measured_.backup_ms);
  bool copied = false;
  if (ran) {
    const CopyPaths on_the_copy(ctx_.state, CopyState());
    copied = Phase("Ensaio: efetuando restore no Firebird 2.1", [&] { return RestoreOn21(); },
                   &measured_.restore21_ms) &&
             Phase("Ensaio: executando os scripts do site na cópia", [&] { return ConvertTheCopy(); },
                   &measured_.scripts_ms) &&
             Phase("Ensaio: efetuando backup da cópia convertida", [&] { return BackUpTheCopy(); },
                   &measured_.second_backup_ms) &&
             Phase("Ensaio: efetuando restore no Firebird 3", [&] { return RestoreOnFirebird3(); },
                   &measured_.restore3_ms);
    if (copied) {
      // Each looks at the copy on its own: one that blocks leaves the others to tell theirs.
      const ChecksOnTheCopy checks{ctx_, kit_tools_, paths_, switches_};
      std::vector<RehearsalFinding>& findings = result_.findings;
      Phase("Ensaio: comparando os valores do 2.1 e do Firebird 3",
            [&] { return CompareTheValues(checks, findings); });
      Phase("Ensaio: usuários, papéis e privilégios na cópia do Firebird 3",
            [&] { return SecureTheCopy(checks, findings); });
      Phase("Ensaio: recompilando procedimentos, gatilhos e visões no Firebird 3",
            [&] { return RecompileTheCopy(checks, findings); });
    }
  }
  if (copied) FinishMeasurements();
}

}  // namespace

std::string RehearsalCostLine(std::uint64_t estimated_seconds) {
  return "O ensaio leva cerca de " + HoursMinutesSeconds(estimated_seconds) +
         " e carrega o servidor Firebird 2.1 como a própria migração; prefira um horário de "
         "pouco uso.";
}

RehearsalResult RehearseTheNight(Context& ctx, const std::string& stamp) {
  // The tools' output goes to the rehearsal's log only: the console shows its headings.
  struct OffTheConsole {
    explicit OffTheConsole(ToolRunner& t) : tools(t) { tools.KeepOffTheConsole(true); }
    ~OffTheConsole() { tools.KeepOffTheConsole(false); }
    ToolRunner& tools;
  } off(ctx.tools);
  Rehearsal rehearsal(ctx, stamp);
  return rehearsal.Run();
}

}  // namespace updater
