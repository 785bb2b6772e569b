// The run sequence: the ordered steps of each option, as a table. Each step may write a console
// line, append a log entry, and carry out one action (a child process, a file operation, a call
// of a procedure, a check), followed by a fixed pause.
//
// The four gbak steps carry the data. After each of them the sequence looks at how gbak ended
// and at what its verbose output lists, and stops before the next step when the data did not
// arrive whole (see kDataChecks beside RunStep).

#include "run/run_sequence.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "firebird/checked_files.h"
#include "run/data_reconciliation.h"
#include "firebird/gbak_output.h"
#include "firebird/login_check.h"
#include "firebird/migration_files.h"
#include "firebird/option.h"
#include "run/night_estimate.h"
#include "run/progress_title.h"
#include "run/rehearsal_measurements.h"
#include "host/text_files.h"
#include "recovery/run_journal.h"
#include "host/secret_files.h"
#include "title_text.h"
#include "firebird/service_control.h"
#include "firebird/site_look.h"
#include "run/text_classes.h"
#include "run/text_comparison.h"
#include "firebird/text_look.h"
#include "firebird/tool_outcomes.h"
#include "package/zip_extract.h"
#include "firebird/command_runner.h"
#include "firebird/metadata_command_file.h"
#include "firebird/security_procedures.h"
#include "firebird/firebird_kits.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "host/run_lock.h"
#include "program_files.h"

namespace updater {
namespace {

using kits::Kit;
using kits::ServiceAction;

// Fixed names of the migration.
constexpr const char kMetadataOriginal[] = "metadata_original.sql";
constexpr const char kMetadataModified[] = "metadata_modificado.sql";
constexpr const char kIndexScript[] = "ScriptRecriarIndices.sql";
constexpr const char kRemoveIndicesScript[] = "ScriptRemovendoIndices.sql";
constexpr const char kCreateDomainsScript[] = "ScriptCriacaoDomains.sql";
constexpr const char kAlterDomainsScript[] = "ScriptAlterandoTodosDominios.sql";
constexpr const char kFirstSysdbaAlias[] = "employee";

// Messages of the sequence's own checks.
constexpr const char kNoOriginalMetadata[] = "Não foi possível extrair o metadata original!";
constexpr const char kNoModifiedMetadata[] = "Não foi possível extrair o metadata modificado!";
constexpr const char kNoIndexScript[] = "O script recriar indices não foi gerado corretamente!";

struct Step;

/// The state of one pass through the table.
struct Sequence {
  explicit Sequence(Context& c) : ctx(c) {}
  Context& ctx;
  bool firebird15 = false;            // {InstallRoot}\Firebird_1_5 exists (learned before step 1)
  // The IBEScript command file written and not deleted yet: it holds the legacy SYSDBA
  // password, so it never outlives the tool, nor a run that stops before the tool.
  std::optional<SecretFile> command_file;
  std::string saved_original;         // and where step 18 keeps it
  ChildOutcome gbak_outcome;          // how the last gbak ended
  GbakOutput gbak_output;             // and what it listed
  GbakOutput first_backup;            // step 17's listing: the database as it was
  std::uint64_t rehearsed_records = 0;  // the records a rehearsal of this database counted
  GbakOutput converted_backup;        // step 40's listing: the database converted on 2.1
  TextDecision first_texts;           // what the texts called for before anything changed
  TextLook converted_texts;           // the texts step 40's backup carries
  RestoreSwitches switches;           // and what step 51's restore does with them
  ProgressTitle* title = nullptr;     // the console window's title
  const Step* step = nullptr;         // the step that runs

  RunState& state() { return ctx.state; }
  const std::string& root() { return ctx.state.InstallRoot; }
  const std::string& legacy_password() { return ctx.credentials.LegacySysdbaPassword; }

  // The program's looks at the database, with the run's tools and password files.
  SiteLook Look(SiteLookScope scope) {
    return LookAtSite(ctx.tools, ctx.secret_files, ctx.state, ctx.credentials, scope);
  }
  TextLook Texts(const TextLookTarget& target) {
    return LookAtTexts(ctx.tools, ctx.secret_files, ctx.state, ctx.credentials, target);
  }

  // What the step was doing, for the run log's warnings: its console text, or the command line
  // of a step without one (no such command line holds a password).
  std::string What(const CommandLine& command) const;
  // What the step is doing, in the words of its failures: its heading, or for the steps that
  // prepare the Firebird 3 kit without one, the heading of its installation.
  std::string Heading() const;

  // Runs a tool whose failure the run survives: a warning when it cannot start or ends with a
  // status other than 0.
  void RunJudged(const char* tool, const CommandLine& command) {
    const std::string problem = RunProblem(tool, ctx.tools.Run(command, 0).outcome);
    if (!problem.empty()) Warn(ctx.log, ctx.findings, What(command), problem);
  }
  // Runs gbak and keeps how it ended and what its output lists, for the check after the step.
  // `carried`: the listing of the backup whose records this gbak carries again (nullptr when
  // none was made before), against which the title counts the records done.
  void Gbak(const CommandLine& command, const GbakOutput* carried) {
    gbak_output = GbakOutput();
    title->CountRecords(gbak_output, carried ? carried->TotalRecords() : rehearsed_records,
                        carried ? carried->indices().size() : 0);
    gbak_outcome = TFuncoes::CaptureConsoleOutput(
        ctx.tools, command, 1, ctx.log, false,
        [this](std::string_view chunk) { gbak_output.Feed(chunk); });
    gbak_output.Finish();
  }
  // A service of the step table. Every name but Firebird 3's belongs to a 2.1 or 1.5 server,
  // which a site may have under either name or not at all; Firebird 3 may be missing only
  // when step 10 stops it before anything was installed.
  void Service(ServiceAction action, const char* service);
  void InstallService(Kit kit, const char* service) {
    RecordFact(ctx, JournalFact::Kind::ServiceRegistered, service);
    const CommandLine command = kits::InstallServiceCommand(root(), kit);
    updater::InstallService(ctx.tools, ctx.findings, command, What(command), service);
  }
  void Isql21(const char* script) {
    const CommandLine command = kits::IsqlServerCommand(root(), Kit::Firebird21,
                                                        state().DatabaseName, legacy_password(),
                                                        script);
    const ToolRun run = ctx.tools.Run(command, 0);
    const std::vector<std::string> problems = IsqlProblems(run);
    for (const std::string& problem : problems) Warn(ctx.log, ctx.findings, What(command), problem);
    if (!problems.empty()) ctx.findings.failed_script_outputs.push_back(run.output);
  }
  // The program's own intermediate file, left by an earlier run: gone before the step that
  // makes it, so that the check after that step sees this run's file or none.
  void RemoveStale(const char* name) {
    const std::string file = state().ToolFile(name);
    if (ctx.host.FileExists(file)) CheckedRemove(ctx.host, Heading(), file);
  }
  // A backup the step is about to make: the run's own file, set aside if the run fails.
  void Gbak(const CommandLine& command, const GbakOutput* carried, const std::string& creates) {
    RecordFact(ctx, JournalFact::Kind::FileCreated, creates);
    Gbak(command, carried);
  }
  // Moves a file aside for a later step; the journal knows the file by its identity first.
  void MoveAside(const std::string& from, const std::string& to) {
    if (const SystemStatus known = RecordMove(ctx, from, to); !known)
      FileStepFailed(ctx.host, Heading(), "não foi possível identificar o arquivo " + from, known);
    CheckedMove(ctx.host, Heading(), from, to);
  }
  void ExtractMetadata(const char* output_name) {
    RemoveStale(output_name);
    command_file.emplace(TFuncoes::BuildScriptExtractMetadata(ctx, output_name));
  }
  // Runs IBEScript on the command file and deletes it as soon as the tool has returned.
  void RunIbeScript() {
    RunJudged("IBEScript", kits::IbeScriptCommand(command_file->path()));
    command_file.reset();
  }
  void Require(const char* name, const char* message) {
    if (!ctx.host.FileExists(state().ToolFile(name))) throw Failure::Base(message);
  }
};

enum class When { Always, Firebird15 };
constexpr const char kSameText[] = "(same text)";

struct Step {
  int number;
  OptionSet options;  // the options that run the step
  When when;
  const char* console;  // console line, "" for an empty one; nullptr for none
  const char* log;      // log entry; kSameText for the console text; nullptr for none
  void (*action)(Sequence&);
  unsigned pause_ms;
};

/// The heading the step shows on the console, or nullptr for a step without one.
const char* HeadingOf(const Step* step) {
  return step && step->console && *step->console ? step->console : nullptr;
}

std::string Sequence::What(const CommandLine& command) const {
  const char* heading = HeadingOf(step);
  return heading ? heading : Flatten(command);
}

constexpr const char kInstallingFirebird3[] = "Instalando o Firebird 3";

std::string Sequence::Heading() const {
  const char* heading = HeadingOf(step);
  return heading ? heading : kInstallingFirebird3;
}

void Sequence::Service(ServiceAction action, const char* service) {
  using Kind = JournalFact::Kind;
  if (action != ServiceAction::Query)
    RecordFact(ctx,
               action == ServiceAction::Stop    ? Kind::ServiceStopped
               : action == ServiceAction::Start ? Kind::ServiceStarted
                                                : Kind::ServiceDeleted,
               service);
  const bool absence_expected = std::string(service) != kits::kServerFirebird3 ||
                                (action == ServiceAction::Stop && step && step->number == 10);
  ControlService(ctx.tools, ctx.findings, action, service, What(kits::ServiceCommand(action, service)),
                 absence_expected);
}

/// Ctrl+C or Ctrl+Break ended the tool that ran, or came between two steps or two blocks of
/// the extraction: the run stops here.
void StopWhenInterrupted(Context& ctx) {
  if (ctx.phase.Interrupted()) throw RunInterrupted();
}

// Steps without an action of their own.
void Nothing(Sequence&) {}

const Step kSteps[] = {
    {1, OptionSet{1, 2, 3, 4}, When::Always, "", nullptr, Nothing, 0},
    {2, OptionSet{1, 2, 3, 4}, When::Always, "****** PROCESSANDO ******", nullptr, Nothing, 0},
    // Whether the site has a Firebird_1_5 folder is learned once, before the first step (see
    // RunSequence): steps 3 and 57 test what it says.
    {3, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr, Nothing, 0},
    {4, OptionSet{1, 2, 4}, When::Firebird15, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Stop, kits::kGuardianDefaultInstance); }, 1000},
    {5, OptionSet{1, 2, 4}, When::Firebird15, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Delete, kits::kGuardianDefaultInstance); }, 0},
    {6, OptionSet{1, 2, 4}, When::Firebird15, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Delete, kits::kServerDefaultInstance); }, 0},
    {7, OptionSet{3}, When::Always, nullptr, nullptr,
     [](Sequence& s) {
       TFuncoes::CriaSYSDBA(s.ctx, CommandArgument::Quoted(s.state().ConfiguredDatabase),
                            s.ctx.credentials.SysdbaPassword);
     }, 0},
    {8, OptionSet{3}, When::Always, nullptr, nullptr,
     [](Sequence& s) { TFuncoes::BuildPrivileges(s.ctx); }, 0},
    {9, OptionSet{1, 2, 4}, When::Always, nullptr,
     "Voltando configuração original caso já tenham rodado este aplicativo.", Nothing, 0},
    {10, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Stop, kits::kServerFirebird3); }, 0},
    {11, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Stop, kits::kGuardianFirebird21); }, 0},
    {12, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Stop, kits::kServerFirebird21); }, 0},
    {13, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Stop, kits::kGuardianDefaultInstance); }, 1500},
    {14, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Start, kits::kGuardianFirebird21); }, 0},
    {15, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Start, kits::kGuardianDefaultInstance); }, 1000},
    {16, OptionSet{2, 4}, When::Always, "", nullptr, Nothing, 0},
    {17, OptionSet{2, 4}, When::Always, "Efetuando Backup", kSameText,
     [](Sequence& s) {
       // Only a rehearsal of this database has counted the records before this backup, and
       // the backup file's size against the database's is no measure of how far it is (the
       // file holds no index, free or old-version pages, and how much of a database those are
       // differs from site to site): without one the title shows the elapsed time only.
       s.Gbak(kits::BackupCommand(s.root(), s.legacy_password(), s.state().DatabaseName,
                                  s.state().BackupFile),
              nullptr, s.state().BackupFile);
     }, 1000},
    {18, OptionSet{2, 4}, When::Always, "Guardando banco de dados original", kSameText,
     [](Sequence& s) { s.MoveAside(s.state().DatabaseName, s.saved_original); }, 0},
    {19, OptionSet{2, 4}, When::Always, "Efetuando restore", kSameText,
     [](Sequence& s) {
       s.Gbak(kits::RestoreCommand(s.root(), Kit::Firebird21, s.legacy_password(),
                                   s.state().BackupFile, s.state().DatabaseName),
              &s.first_backup);
     }, 0},
    {20, OptionSet{2, 4}, When::Always, "Guardando o backup original", kSameText,
     [](Sequence& s) {
       s.MoveAside(s.state().BackupFile,
                   paths::InFolderAsWritten(s.state().DatabaseDir,
                                            std::string(kSavedPrefix) + kBackupFileName));
     }, 0},
    {21, OptionSet{2, 4}, When::Always, "Criando IBEBlock e extraindo metadata original", kSameText,
     [](Sequence& s) { s.ExtractMetadata(kMetadataOriginal); }, 0},
    {22, OptionSet{2, 4}, When::Always, nullptr, nullptr, [](Sequence& s) { s.RunIbeScript(); }, 0},
    {23, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Require(kMetadataOriginal, kNoOriginalMetadata); }, 0},
    {24, OptionSet{2, 4}, When::Always, "Removendo todos os indices", kSameText,
     [](Sequence& s) { s.Isql21(kRemoveIndicesScript); }, 1000},
    {25, OptionSet{2, 4}, When::Always, "Criando IBEBlock e extraindo metadata modificado", kSameText,
     [](Sequence& s) { s.ExtractMetadata(kMetadataModified); }, 0},
    {26, OptionSet{2, 4}, When::Always, nullptr, nullptr, [](Sequence& s) { s.RunIbeScript(); }, 0},
    {27, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Require(kMetadataModified, kNoModifiedMetadata); }, 0},
    {28, OptionSet{2, 4}, When::Always,
     "Executando ZuZudu para extrair as diferenças entre os 2 metadatas", kSameText,
     [](Sequence& s) {
       s.RemoveStale(kIndexScript);
       s.RunJudged("ZuZudu", kits::ZuZuduCommand(kMetadataOriginal, kMetadataModified, kIndexScript));
     }, 0},
    {29, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Require(kIndexScript, kNoIndexScript); }, 0},
    {30, OptionSet{2, 4}, When::Always, "Criando os novos Domains", kSameText,
     [](Sequence& s) { s.Isql21(kCreateDomainsScript); }, 1000},
    {31, OptionSet{2, 4}, When::Always,
     "Alterando e atribuindo todos os novo domínios no banco de dados", kSameText,
     [](Sequence& s) { s.Isql21(kAlterDomainsScript); }, 1000},
    {32, OptionSet{2, 4}, When::Always, "Recriando os índices", kSameText,
     [](Sequence& s) { s.Isql21(kIndexScript); }, 1000},
    {33, OptionSet{2, 4}, When::Always, "Parando serviço do firebird 2.1", kSameText,
     [](Sequence& s) { s.Service(ServiceAction::Stop, kits::kGuardianDefaultInstance); }, 0},
    {34, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Stop, kits::kGuardianFirebird21); }, 1000},
    {35, OptionSet{2, 4}, When::Always, "Deletando serviço do firebird 2.1", kSameText,
     [](Sequence& s) { s.Service(ServiceAction::Delete, kits::kGuardianDefaultInstance); }, 0},
    {36, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Delete, kits::kServerDefaultInstance); }, 0},
    {37, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr, Nothing, 1000},
    {38, OptionSet{2, 4}, When::Always, "Instalando serviço do Firebird 2.1 com o novo nome", kSameText,
     [](Sequence& s) { s.InstallService(Kit::Firebird21, kits::kGuardianFirebird21); }, 1000},
    {39, OptionSet{2, 4}, When::Always, "Iniciando o serviço do Firebird 2.1", kSameText,
     [](Sequence& s) { s.Service(ServiceAction::Start, kits::kGuardianFirebird21); }, 1000},
    {40, OptionSet{2, 4}, When::Always, "Efetuando backup", kSameText,
     [](Sequence& s) {
       // The conversion changed domains and indices, never records: the database holds
       // those of the first backup, which the restore of step 19 matched.
       s.Gbak(kits::BackupCommand(s.root(), s.legacy_password(), s.state().DatabaseName,
                                  s.state().BackupFile),
              &s.first_backup, s.state().BackupFile);
     }, 0},
    {41, OptionSet{1, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) {
       std::string folder = kits::KitRoot(s.root(), Kit::Firebird30);
       if (s.ctx.host.DirectoryExists(folder)) return;
       RecordFact(s.ctx, JournalFact::Kind::FolderCreated, folder);
       CheckedMakeFolder(s.ctx.host, s.Heading(), folder);
     }, 0},
    {42, OptionSet{1, 4}, When::Always, "Instalando o Firebird 3", kSameText,
     [](Sequence& s) {
       ExtractZip(s.ctx.host, s.state().PackageFile, kits::ToolFolder(s.root(), Kit::Firebird30),
                  [&s] { StopWhenInterrupted(s.ctx); });
     }, 0},
    {43, OptionSet{1, 4}, When::Always, "Alterando firebird.conf", kSameText,
     [](Sequence& s) {
       std::string installed = kits::ToolFolder(s.root(), Kit::Firebird30) + "firebird.conf";
       CheckedRemove(s.ctx.host, s.Heading(), installed);
       CheckedCopy(s.ctx.host, s.Heading(),
                   paths::InFolderAsWritten(s.state().AppDir, "firebird.conf"), installed);
     }, 0},
    {44, OptionSet{1, 4}, When::Always, "Instalando o serviço do Firebird 3", kSameText,
     [](Sequence& s) { s.InstallService(Kit::Firebird30, kits::kServerFirebird3); }, 0},
    {45, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr, Nothing, 1000},
    {46, OptionSet{1, 2, 4}, When::Always, "Iniciando o serviço do Firebird 3", kSameText,
     [](Sequence& s) { s.Service(ServiceAction::Start, kits::kServerFirebird3); }, 0},
    {47, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) {
       s.state().ConfiguredDatabase = Firebird3DatabasePath(s.state().DatabaseName);
     }, 0},
    {48, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Stop, kits::kGuardianFirebird21); }, 0},
    {49, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Stop, kits::kGuardianDefaultInstance); }, 0},
    {50, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) {
       TFuncoes::CriaSYSDBA(s.ctx, CommandArgument::Word(kFirstSysdbaAlias), s.legacy_password());
     }, 0},
    {51, OptionSet{2, 4}, When::Always, "Efetuando restore na versão 3", kSameText,
     [](Sequence& s) {
       s.Gbak(kits::RestoreCommand(s.root(), Kit::Firebird30, s.legacy_password(),
                                   s.state().BackupFile, s.state().ConfiguredDatabase,
                                   s.switches.data, s.switches.metadata),
              &s.converted_backup, s.state().ConfiguredDatabase);
     }, 0},
    {52, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr, Nothing, 1000},
    {53, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) {
       SaveDatabasesConf(s.ctx);
       TFuncoes::ChangeDatabaseConf(s.ctx);
     }, 0},
    {54, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) {
       TFuncoes::CriaSYSDBA(s.ctx, CommandArgument::Quoted(s.state().ConfiguredDatabase),
                            s.ctx.credentials.SysdbaPassword);
     }, 0},
    {55, OptionSet{2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { TFuncoes::BuildPrivileges(s.ctx); }, 0},
    {56, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Start, kits::kGuardianFirebird21); }, 0},
    {57, OptionSet{1, 2, 4}, When::Always, nullptr, nullptr, Nothing, 0},
    {58, OptionSet{1, 2, 4}, When::Firebird15, nullptr, "Reinstalando Firebird 1.5", Nothing, 0},
    {59, OptionSet{1, 2, 4}, When::Firebird15, nullptr, nullptr,
     [](Sequence& s) { s.InstallService(Kit::Firebird15, kits::kGuardianDefaultInstance); }, 0},
    {60, OptionSet{1, 2, 4}, When::Firebird15, nullptr, nullptr,
     [](Sequence& s) { s.Service(ServiceAction::Start, kits::kGuardianDefaultInstance); }, 0},
};

// --- The checks after the gbak steps ----------------------------------------------------------

constexpr const char kReconciliationFound[] =
    "A conferência entre o backup e o restore encontrou diferenças:";
constexpr const char kNoTablesListed[] = "Conferência: a saída do gbak não lista tabelas.";

/// Stops the run; the failure path gives the site back and says where the original is.
[[noreturn]] void Stop(Sequence&, const std::string& what) { throw Failure::Base(what); }

/// Stops the run when gbak did not start, ended with a status other than 0, or reported an
/// index it could not activate (which a restore may do and still end with 0).
void CheckGbakEnded(Sequence& s, const Step& step) {
  const std::string failed = std::string(step.console) + " falhou: ";
  if (const std::string problem = RunProblem("gbak", s.gbak_outcome); !problem.empty()) {
    Stop(s, failed + problem);
  }
  const std::vector<std::string>& inactive = s.gbak_output.inactive_indices();
  if (inactive.empty()) return;
  std::vector<std::string> named;  // each index once, in the order gbak named them; "" names none
  for (const std::string& index : inactive)
    if (!index.empty() && std::find(named.begin(), named.end(), index) == named.end())
      named.push_back(index);
  if (named.empty()) Stop(s, failed + "o gbak não conseguiu ativar um ou mais índices.");
  std::string list;
  for (const std::string& index : named) list += (list.empty() ? " " : ", ") + index;
  Stop(s, failed + "o gbak não conseguiu ativar o(s) índice(s)" + list + ".");
}

void StopOnDifferences(Sequence& s, const std::vector<std::string>& differences) {
  if (differences.empty()) return;
  std::string message = kReconciliationFound;
  for (const std::string& line : differences) message += "\r\n" + line;
  Stop(s, message);
}

void Log(Sequence& s, const std::string& message) {
  s.ctx.log.Add(message);
}

/// A restore against the backup it read: the same records in every table, every index back.
/// Gives what agreed.
RunProofs::Data Reconcile(Sequence& s, const GbakOutput& backup) {
  if (backup.tables().empty()) {
    Log(s, kNoTablesListed);
    return {};
  }
  std::vector<std::string> differences = RecordDifferences(backup, s.gbak_output);
  for (std::string& line : MissingIndices(backup, s.gbak_output)) differences.push_back(line);
  StopOnDifferences(s, differences);
  const RunProofs::Data agreed{true, backup.tables().size(), backup.TotalRecords(),
                               backup.indices().size()};
  Log(s, "Conferência: " + std::to_string(agreed.tables) + " tabelas, " +
             std::to_string(agreed.records) + " registros e " + std::to_string(agreed.indices) +
             " índices iguais no backup e no restore.");
  return agreed;
}

/// The backup of the converted database against the first one: the removal and re-creation of
/// the indices gave every index back.
void CheckIndicesRecreated(Sequence& s) {
  if (s.first_backup.tables().empty() || s.converted_backup.tables().empty()) {
    return Log(s, kNoTablesListed);
  }
  StopOnDifferences(s, MissingIndices(s.first_backup, s.converted_backup));
  Log(s, "Conferência: os " + std::to_string(s.first_backup.indices().size()) +
             " índices do banco original foram recriados.");
}

// --- The texts the restore on Firebird 3 converts ---------------------------------------------

constexpr const char kNothingChanged[] = " Nada foi alterado.";

/// Decides from a look at the 2.1 database's texts what the restore must do with them; logs the
/// decision. Gives the failure's message, "" when the texts can be restored.
std::string Decide(Context& ctx, const TextLook& look, TextDecision* decision,
                   const TextDecision* earlier) {
  if (!look.complete) return UnreadTextsMessage({false, ctx.state.DatabaseName}, look);
  *decision = DecideTexts(look);
  for (const std::string& line : DecisionLogLines(*decision)) ctx.log.Add(line);
  if (decision->Mixed() ||
      (earlier && !(SwitchesFor(*decision) == SwitchesFor(*earlier))))
    return MixedTextsReport(*decision, earlier);
  return "";
}

/// What stops the run in the look at the 2.1 database, in this order: the server, the login or
/// the database not reached; other connections, whose writes after the backup would never reach
/// Firebird 3 (or which would hold the file that step 18 moves).
std::string LookStop(const Sequence& s, const SiteLook& look) {
  if (std::string stop = WhyNotInTheDatabase(s.ctx.state, look.survey); !stop.empty()) return stop;
  return OtherConnectionsStop(look.survey);
}

/// Before anything changes, what a run can know of the database: whether it is reached, its
/// other connections, and whether its texts can be restored.
void LookBeforeTheRun(Sequence& s) {
  const TitleOnlyText title(s.ctx, kLookingAtTheSite);
  const SiteLook look = s.Look(SiteLookScope::Everything);
  std::string problem = LookStop(s, look);
  if (problem.empty()) problem = Decide(s.ctx, look.texts, &s.first_texts, nullptr);
  if (!problem.empty()) throw Failure::Base(problem + kNothingChanged);
  s.switches = SwitchesFor(s.first_texts);
}

/// Steps 11 to 15 restart the 2.1 server, and an application or a scheduled job may connect
/// again before a backup: looked at after step 16 and before step 40.
void LookAtConnections(Sequence& s) {
  const TitleOnlyText title(s.ctx, kLookingAtTheSite);
  if (const std::string stop = LookStop(s, s.Look(SiteLookScope::Connections));
      !stop.empty())
    Stop(s, stop);
}

/// After step 40: the site's scripts ran through isql with no character set, and 2.1 stores
/// the raw bytes of such connections, so the texts are looked at again; step 51's switches
/// come from this look.
void LookAtConvertedTexts(Sequence& s) {
  const TitleOnlyText title(s.ctx, kLookingAtTheTexts);
  TextDecision decision;
  s.converted_texts = s.Texts({false, s.state().DatabaseName});
  if (const std::string problem = Decide(s.ctx, s.converted_texts, &decision, &s.first_texts);
      !problem.empty())
    Stop(s, problem);
  s.switches = SwitchesFor(decision);
}

/// After step 51: the restored database's texts against what they had to become, and the
/// generators against the backup's, before anything else writes to it (its ON CONNECT
/// triggers do not fire for the look).
void CompareRestoredContent(Sequence& s) {
  const TitleOnlyText title(s.ctx, kLookingAtTheTexts);
  const TextLookTarget target{true, s.state().ConfiguredDatabase};
  const TextLook restored = s.Texts(target);
  if (!restored.complete) Stop(s, UnreadTextsMessage(target, restored));
  const ContentComparison comparison = CompareContent(s.converted_texts, s.switches, restored,
                                                      s.converted_backup, s.gbak_output);
  if (!comparison.differences.empty()) {
    std::string message = "Restore na versão 3 com diferenças de conteúdo:";
    for (const std::string& line : comparison.differences) message += "\r\n" + line;
    Stop(s, message);
  }
  Log(s, ContentAgreement(comparison));
  s.ctx.findings.proofs.texts =
      RunProofs::Texts{comparison.metadata_texts, comparison.values, comparison.generators};
}

struct DataCheck {
  int step;
  void (*check)(Sequence&, const Step&);
};

const DataCheck kDataChecks[] = {
    {16, [](Sequence& s, const Step&) { LookAtConnections(s); }},
    {17, [](Sequence& s, const Step& step) {
       CheckGbakEnded(s, step);
       s.first_backup = s.gbak_output;
     }},
    {19, [](Sequence& s, const Step& step) {
       CheckGbakEnded(s, step);
       Reconcile(s, s.first_backup);
     }},
    {39, [](Sequence& s, const Step&) { LookAtConnections(s); }},
    {40, [](Sequence& s, const Step& step) {
       CheckGbakEnded(s, step);
       s.converted_backup = s.gbak_output;
       CheckIndicesRecreated(s);
       LookAtConvertedTexts(s);
     }},
    {51, [](Sequence& s, const Step& step) {
       CheckGbakEnded(s, step);
       s.ctx.findings.proofs.data = Reconcile(s, s.converted_backup);
       CompareRestoredContent(s);
     }},
};

void RunStep(Sequence& s, const Step& step) {
  StopWhenInterrupted(s.ctx);
  // What the step is about to change is on disk before it changes.
  if (step.action != Nothing) JournalStep(s.ctx, step.number);
  s.step = &step;
  s.title->EnterStep(step.number, step.console);
  if (step.console) s.ctx.host.WriteLine(step.console);
  if (step.log) {
    s.ctx.log.Add(step.log == kSameText ? step.console : step.log);
  }
  step.action(s);
  for (const DataCheck& check : kDataChecks)
    if (check.step == step.number) check.check(s, step);
  if (step.pause_ms) s.ctx.host.Sleep(step.pause_ms);
}

}  // namespace

std::vector<StepOutline> OutlineOfSteps() {
  std::vector<StepOutline> outline;
  for (const Step& step : kSteps)
    outline.push_back({step.number, step.options, step.when == When::Firebird15,
                       step.action != Nothing, step.pause_ms});
  return outline;
}

/// What a rehearsal measured of this database, when it was this one: the records step 17
/// carries, and the time the whole run takes.
void UseTheRehearsal(Sequence& s, ProgressTitle& title) {
  const RunState& state = s.state();
  const std::optional<std::string> text =
      TextOfFileIfAny(s.ctx.host, paths::FileIn(state.AppDir, kMeasurementsFileName));
  if (!text) return;
  const std::optional<RehearsalMeasurements> measured = ReadMeasurements(*text);
  const std::optional<std::uint64_t> size = s.ctx.host.FileSize(state.DatabaseName);
  if (!measured || !size || !MeasuredTheSameDatabase(*measured, state.DatabaseName, *size)) return;
  for (const auto& [table, records] : measured->records) s.rehearsed_records += records;
  title.ExpectRunSeconds(NightSecondsFor(*measured, s.firebird15));
}

void RunConversionSteps(Context& ctx, ProgressTitle& title, int first, int last,
                        const std::function<void(int step)>& done) {
  Sequence s{ctx};
  s.title = &title;
  const Option option = *Option::FromNumber(4);
  for (const Step& step : kSteps) {
    if (step.number < first || step.number > last || !option.IsOneOf(step.options)) continue;
    RunStep(s, step);
    if (done) done(step.number);
  }
}

void RunSequence(Context& ctx) {
  Sequence s{ctx};
  ctx.state.ConfiguredDatabase = ctx.state.DatabaseName;  // until step 47
  s.saved_original = SavedOriginalPath(ctx.state);
  const Option option = ChosenOption(ctx.state);
  // The steps the title counts: those of Firebird 1.5 only on a site that has it.
  const bool firebird15 = ctx.host.DirectoryExists(kits::KitRoot(ctx.state.InstallRoot, Kit::Firebird15));
  s.firebird15 = firebird15;
  std::vector<int> steps_to_run;
  for (const Step& step : kSteps)
    if (option.IsOneOf(step.options) && (step.when == When::Always || firebird15))
      steps_to_run.push_back(step.number);
  ProgressTitle title(ctx, steps_to_run);
  s.title = &title;
  if (option.MigratesDatabase()) UseTheRehearsal(s, title);
  // What the site and its texts call for is known before the services are learned and the
  // journal is written: a stop here changes nothing.
  if (option.MigratesDatabase()) LookBeforeTheRun(s);
  const bool changes_services = option.ChangesServices();
  if (changes_services) {
    LearnServices(ctx.tools, ctx.findings);
    BeginJournal(ctx, firebird15);
  }
  ctx.phase.BeginSteps();
  ctx.findings.proofs.first_step_ms = ctx.host.Milliseconds();
  for (const Step& step : kSteps) {
    if (!option.IsOneOf(step.options)) continue;
    if (step.when == When::Firebird15 && !s.firebird15) continue;
    RunStep(s, step);
  }
  if (changes_services) StartStoppedServices(ctx.tools, ctx.findings);
  if (option.ProvesFirebird3Answers()) {
    const TitleOnlyText checking(ctx, kLookingAtTheLogins);
    CheckFirebird3Answers(ctx.tools, ctx.secret_files, ctx.state, ctx.credentials, ctx.findings);
  }
  StopWhenInterrupted(ctx);
  if (EndJournal(ctx))  // the site is as the run leaves it
    Warn(ctx.log, ctx.findings, "apagando o diário de recuperação " + JournalPath(ctx.state.AppDir),
         "o arquivo ficou e a próxima execução devolveria o site ao estado anterior; apague-o "
         "antes de executar o Updater de novo");
}

}  // namespace updater
