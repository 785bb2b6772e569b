#include "wizard/site_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "failure.h"
#include "firebird/legacy_client_fit.h"
#include "firebird/option.h"
#include "run/pre_run_checks.h"
#include "firebird/reserved_words.h"
#include "recovery/run_journal.h"
#include "firebird/site_look.h"
#include "firebird/site_survey.h"
#include "run/text_classes.h"
#include "firebird/text_look.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "host/text_files.h"
#include "host/time_stamp.h"
#include "text/ascii_case.h"
#include "text/trim.h"
#include "rehearsal/work_folder.h"
#include "wizard/dialogue.h"
#include "wizard/wizard_stages.h"
#include "wizard/inputs.h"
#include "host/run_log.h"

namespace updater {
namespace {

constexpr const char* kOk = CheckReport::kOk;
constexpr const char* kAttention = CheckReport::kAttention;
constexpr const char* kBlocks = CheckReport::kBlocks;
using Report = CheckReport;

constexpr const char kCheckStarted[] = "******* VERIFICAÇÃO DO SITE INICIADA *******";
// The check looks at what the option that does the most would meet: option 4, which installs
// Firebird 3 and migrates a database.
constexpr int kOption = 4;
// Stops the build if option 4 no longer installs Firebird 3 and migrates a database, since the
// findings below assume both.
static_assert(Option::FromNumber(kOption)->InstallsFirebird3() &&
              Option::FromNumber(kOption)->MigratesDatabase());

// How long a migration takes is mostly its two backups and two restores. One backup followed by
// one restore of a database on an ordinary server moves about this many megabytes a minute:
// the basis of the estimate, stated in the report.
constexpr std::uint64_t kBackupAndRestoreMegabytesPerMinute = 100;
constexpr std::uint64_t kMegabyte = 1024 * 1024;

/// "<head>ddmmyyyy-hhnnss.txt", a bare name: beside the run log, in the current folder.
std::string ReportFileName(Host& host, const char* head) {
  return head + FileNameStamp(host.Now()) + ".txt";
}

/// The inputs, the credentials and every check option 4 makes before its first step, each one
/// whatever the others found. Gives false when the database or the credentials are not known,
/// so that nothing can be asked about the database.
bool CheckWhatARunChecks(Context& ctx, const WizardStages& stages, Report& report,
                         PackageContents* package) {
  const InputsFound inputs = FindMissingInputs(ctx);
  for (const std::string& problem : inputs.problems) report.Add(kBlocks, problem);
  bool credentials = true;
  try {
    stages.load_credentials(ctx);
  } catch (const Failure& failure) {
    report.Add(kBlocks, failure.message());
    credentials = false;
  }
  const ChecksFound found = FindBlockersBeforeRun(ctx);
  for (const std::string& blocker : found.blockers) report.Add(kBlocks, blocker);
  *package = found.package;
  if (inputs.problems.empty() && credentials && found.blockers.empty()) {
    report.Add(kOk, "Arquivos complementares, credenciais, pacote do Firebird 3, espaço livre e "
                    "pastas de gravação conferidos.");
  }
  return inputs.database_known && credentials;
}

// Rounds up: 1 byte gives 1, 1048577 bytes give 2, and 0 stays 0.
std::string Megabytes(std::uint64_t bytes) { return std::to_string((bytes + kMegabyte - 1) / kMegabyte); }

/// The look that a run makes before its first step, and how long it took (a run looks at the
/// texts three times).
struct SiteLooked {
  SiteLook look;
  std::uint64_t seconds = 0;
};

SiteLooked LookAtTheSite(Context& ctx) {
  const std::uint64_t start = ctx.host.Milliseconds();
  SiteLooked looked{LookAtSite(ctx.tools, ctx.secret_files, ctx.state, ctx.credentials, SiteLookScope::Everything), 0};
  looked.seconds = (ctx.host.Milliseconds() - start + 500) / 1000;
  return looked;
}

void ReportTexts(Context& ctx, const TextLook& look, Report& report) {
  if (!look.complete)
    return report.Add(kBlocks, UnreadTextsMessage({false, ctx.state.DatabaseName}, look));
  const TextDecision decision = DecideTexts(look);
  for (const std::string& line : DecisionLogLines(decision)) ctx.log.Add(line);
  if (decision.Mixed()) return report.Add(kBlocks, MixedTextsReport(decision));
  report.Add(kOk, TextsSentence(decision));
}

void ReportDatabase(Context& ctx, const SiteSurvey& survey, std::uint64_t look_seconds,
                    Report& report) {
  const std::string database = ctx.state.DatabaseName;
  report.Add(kOk, "O Firebird 2.1 responde na porta 3052 e o SYSDBA abre o banco de dados " +
                      database + ".");
  const std::optional<std::uint64_t> size = ctx.host.FileSize(database);
  report.Add(kOk, "Banco de dados: " + (size ? Megabytes(*size) + " MB, " : std::string()) +
                      "página de " + std::to_string(survey.page_size) + " bytes, ODS " +
                      std::to_string(survey.ods_major) + "." + std::to_string(survey.ods_minor) +
                      ".");
  if (!size) return;
  const std::uint64_t megabytes = (*size + kMegabyte - 1) / kMegabyte;
  // The run looks at the texts three times, each look as long as the one of this check; the
  // report names them once they add a minute.
  const std::uint64_t looks = 3 * look_seconds;
  const std::uint64_t seconds = FixedRateSeconds(*size) + looks;
  const std::uint64_t minutes = (seconds + 59) / 60;
  report.Add(kOk, "Tempo estimado da migração: cerca de " + std::to_string(minutes < 1 ? 1 : minutes) +
                      " minuto(s), para 2 backups e 2 restores de " + std::to_string(megabytes) +
                      " MB a " + std::to_string(kBackupAndRestoreMegabytesPerMinute) +
                      " MB por minuto (um backup mais um restore)" +
                      (looks >= 60 ? " e 3 leituras dos textos de " + std::to_string(look_seconds) +
                                          " segundo(s) cada, como a desta verificação"
                                    : std::string()) +
                      ".");
}

/// The day before, users are expected to work: their connections are a warning, not a blocker.
void ReportConnections(const SiteSurvey& survey, Report& report) {
  if (survey.other_connections.empty())
    return report.Add(kOk, "Nenhuma outra conexão ao banco de dados.");
  report.Add(kAttention, std::to_string(survey.other_connections.size()) +
                             " conexão(ões) com o banco de dados agora: " +
                             ConnectionList(survey.other_connections) +
                             "; feche o sistema antes da migração.");
}

// Looks at the names of objects and at the text of the code. Both loops share found, so the OK
// line needs both to find nothing.
void ReportReservedWords(const SiteSurvey& survey, Report& report) {
  bool found = false;
  for (const SurveyedObject& object : survey.names) {
    // A column or parameter is named "OWNER.NAME": the part after the dot is its own name.
    const std::size_t dot = object.name.rfind('.');
    // For "PEDIDO.NOME" only "NOME" is tested; a name without a dot is tested whole. The report
    // shows the full name in both cases.
    const std::string own = dot == std::string::npos ? object.name : object.name.substr(dot + 1);
    if (!IsNewlyReserved(own)) continue;
    found = true;
    report.Add(kAttention, "O nome do(a) " + object.kind + " " + object.name +
                               " é palavra reservada no Firebird 3.");
  }
  for (const SurveyedSource& source : survey.sources) {
    for (const std::string& word : ReservedWordUses(source.text)) {
      found = true;
      report.Add(kAttention, "O código do(a) " + source.kind + " " + source.name +
                                 " usa a palavra reservada do Firebird 3 " + word + ".");
    }
  }
  if (!found) report.Add(kOk, "Nenhum nome nem código usa palavra reservada do Firebird 3.");
}

/// The module's file name without folder and extension, in capitals.
std::string ModuleStem(const std::string& module) {
  std::string stem = module;
  const std::size_t slash = stem.find_last_of("/\\");
  if (slash != std::string::npos) stem = stem.substr(slash + 1);
  if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
  return UpperAscii(stem);
}

// Compares modules with package files by stem, so folder, extension and the case of ASCII letters
// play no part: the module "fbudf" matches "UDF/fbudf.dll".
void ReportExternalFunctions(const SiteSurvey& survey, const PackageContents& package,
                             Report& report) {
  std::vector<std::string> in_package;  // the stems of the files in the package's UDF folder
  for (const std::string& name : package.names) {
    const std::string upper = UpperAscii(name);
    const std::size_t folder = upper.find("UDF/");
    // Names that end in a slash are folders, not files. By the time back() is called, upper holds
    // at least "UDF/", so it is not empty.
    if (folder == std::string::npos || upper.back() == '/') continue;
    // "UDF/" must begin a part of the path: "FB3/UDF/X.DLL" counts, "MYUDF/X.DLL" does not.
    if (folder != 0 && upper[folder - 1] != '/') continue;
    in_package.push_back(ModuleStem(name));
  }
  std::vector<std::string> reported;
  for (const SurveyedFunction& function : survey.external_functions) {
    const std::string stem = ModuleStem(function.module);
    if (std::find(in_package.begin(), in_package.end(), stem) != in_package.end()) continue;
    // Several functions can share a module; it is reported once, with the first of them as the
    // example.
    if (std::find(reported.begin(), reported.end(), stem) != reported.end()) continue;
    reported.push_back(stem);
    report.Add(kAttention, "O módulo de funções externas " + function.module +
                               " (usado por " + function.name +
                               ") não está na pasta UDF do pacote do Firebird 3.");
  }
  if (reported.empty()) report.Add(kOk, "Funções externas: nenhum módulo falta no pacote.");
}

// For an index, kind carries the name of its table, as the sentence below uses it.
void ReportInactiveIndices(const SiteSurvey& survey, Report& report) {
  for (const SurveyedObject& index : survey.inactive_indices) {
    report.Add(kAttention, "O índice " + index.name + " da tabela " + index.kind +
                               " está inativo no banco original: a conferência da migração não "
                               "o verá recriado como ativo.");
  }
  if (survey.inactive_indices.empty()) report.Add(kOk, "Nenhum índice inativo.");
}

/// Whether the templates let the applications' 2.1 client in on the new server.
void ReportLegacyClientFit(Context& ctx, Report& report) {
  // A template that is not there is reported with the companion files.
  const std::optional<std::string> firebird_conf =
      TextOfFileIfAny(ctx.host, paths::FileIn(ctx.state.AppDir, "firebird.conf"));
  const std::optional<std::string> databases_conf =
      TextOfFileIfAny(ctx.host, paths::FileIn(ctx.state.AppDir, "databases.conf"));
  if (!firebird_conf || !databases_conf) return;
  const LegacyClientFit fit = JudgeLegacyClientFit(*firebird_conf, *databases_conf);
  const char* level = fit.level == LegacyClientFit::Level::Fits         ? kOk
                      : fit.level == LegacyClientFit::Level::DoesNotFit ? kAttention
                                                                        : kBlocks;
  report.Add(level, fit.sentence);
}

/// The report's first lines: what was checked, when and where.
std::vector<std::string> Header(Context& ctx, const WizardStages& stages, const char* title) {
  const LocalTime t = ctx.host.Now();
  const RunState& state = ctx.state;
  return {std::string(title) + " do Updater " + stages.app_version(ctx.host) + " em " + DateAndTime(t),
          "Computador: " + ctx.host.EnvironmentVariable("COMPUTERNAME").value_or(""),
          "Banco de dados: " + state.DatabaseName, "Pacote: " + state.PackageFile};
}

std::string Verdict(const Report& report) {
  if (report.blockers() == 0) return "Resultado: nada impede a migração.";
  return "Resultado: " + std::to_string(report.blockers()) + " item(ns) impedem a migração.";
}

/// The look at the 2.1 database and what it found.
bool ReportTheDatabase(Context& ctx, const PackageContents& package, Report& report) {
  const SiteLooked site = LookAtTheSite(ctx);
  const SiteSurvey& survey = site.look.survey;
  if (!survey.answered) {
    report.Add(kBlocks, WhyNotInTheDatabase(ctx.state, survey));
    return false;
  }
  ReportDatabase(ctx, survey, site.seconds, report);
  for (const std::string& failure : survey.failed_queries) {
    report.Add(kAttention, "Uma consulta da verificação falhou no Firebird 2.1 (" + failure +
                               "): o que ela confere não foi verificado; veja o log da "
                               "execução.");
  }
  ReportConnections(survey, report);
  ReportReservedWords(survey, report);
  ReportExternalFunctions(survey, package, report);
  ReportInactiveIndices(survey, report);
  ReportTexts(ctx, site.look.texts, report);
  return true;
}

/// What killed rehearsals left beside the database: the next option run or rehearsal deletes it.
void ReportLeftRehearsals(Context& ctx, Report& report) {
  for (const std::string& folder : LeftRehearsalFolders(ctx.host, ctx.state.DatabaseDir))
    report.Add(kAttention, "A pasta " + folder + " é de um ensaio interrompido e guarda cópias "
                           "dos dados do cliente: a próxima execução do Updater (uma opção ou "
                           "/ensaiar) a apaga.");
}

}  // namespace

bool AsksForSiteCheck(const std::vector<std::string>& arguments) {
  return !arguments.empty() && UpperAscii(Trim(arguments[0])) == kSiteCheckSwitch;
}

void CheckReport::Add(const char* level, const std::string& sentence) {
  if (level == kBlocks) ++blockers_;
  std::string line = std::string(level) + " ";
  for (std::size_t start = 0;;) {
    const std::size_t end = sentence.find("\r\n", start);
    line += sentence.substr(start, end - start);
    if (end == std::string::npos) break;
    line += ' ';
    start = end + 2;
  }
  lines_.push_back(line);
}

std::uint64_t FixedRateSeconds(std::uint64_t size) {
  const std::uint64_t megabytes = (size + kMegabyte - 1) / kMegabyte;
  return 2 * megabytes * 60 / kBackupAndRestoreMegabytesPerMinute;
}

bool CheckTheSite(Context& ctx, const WizardStages& stages, const char* switch_word,
                  Report& report) {
  RunState& state = ctx.state;
  const std::vector<std::string> args = ctx.host.Arguments();
  state.DatabaseName = args.size() > 1 ? Trim(args[1]) : "";
  state.PackageFile = args.size() > 2 ? Trim(args[2]) : "";
  state.InstallRoot = stages.find_install_root(ctx.host);
  state.Option = kOption;
  state.OptionText = std::to_string(kOption);

  if (ctx.host.FileExists(JournalPath(state.AppDir))) {
    // The file at the database's path may be the run's own copy: nothing about it is checked.
    state.DatabaseName = paths::WithoutEnclosingQuotes(state.DatabaseName);
    state.PackageFile = paths::WithoutEnclosingQuotes(state.PackageFile);
    report.Add(kBlocks, "Uma execução anterior não terminou (" + JournalPath(state.AppDir) +
                            "): inicie o programa sem " + switch_word +
                            " para devolver o site ao estado anterior.");
    return false;
  }
  PackageContents package;
  const bool database_known = CheckWhatARunChecks(ctx, stages, report, &package);
  ReportLegacyClientFit(ctx, report);
  if (!database_known) return false;
  ReportLeftRehearsals(ctx, report);
  return ReportTheDatabase(ctx, package, report);
}

void WriteReport(Context& ctx, const WizardStages& stages, const Report& report,
                 const ReportKind& kind) {
  std::vector<std::string> lines = Header(ctx, stages, kind.title);
  lines.insert(lines.end(), report.lines().begin(), report.lines().end());
  lines.push_back(Verdict(report));
  std::string bytes;
  for (const std::string& line : lines) {
    ctx.host.WriteLine(line);
    ctx.log.Add(line);
    bytes += ctx.host.Utf8ToAnsi(line + "\r\n");
  }
  const std::string name = kind.stamp.empty() ? ReportFileName(ctx.host, kind.file_head)
                                              : kind.file_head + kind.stamp + ".txt";
  ctx.host.WriteWholeFile(name, bytes);
  const std::string saved =
      "Relatório gravado em " + paths::FileIn(ctx.host.CurrentFolder().value_or("."), name) + ".";
  ctx.host.WriteLine(saved);
  ctx.log.Add(saved);
}

int RunSiteCheck(Context& ctx, const WizardStages& stages) {
  ctx.log.Add(kCheckStarted);
  Report report;
  CheckTheSite(ctx, stages, "/verificar", report);
  WriteReport(ctx, stages, report, {"Verificação", "Verificacao-", ""});
  ctx.log.Write();
  return report.blockers() ? 1 : 0;
}

}  // namespace updater
