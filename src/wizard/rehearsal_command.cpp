/*
 * Joins the site check and a trial migration in one report. RunRehearsal passes a single
 * CheckReport through both: the check fills it first, and only a site whose database could be
 * looked at and that has no blockers goes on to the trial, whose findings are added after. The
 * report and the log are written on either path, and the blocker count decides the exit status.
 */
#include "wizard/rehearsal_command.h"

#include "failure.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "host/time_stamp.h"
#include "rehearsal/night_rehearsal.h"
#include "run/rehearsal_measurements.h"
#include "rehearsal/work_folder.h"
#include "text/ascii_case.h"
#include "text/trim.h"
#include "wizard/dialogue.h"
#include "wizard/site_check.h"
#include "wizard/wizard_stages.h"

namespace updater {
namespace {

constexpr const char kRehearsalStarted[] = "******* ENSAIO DA MIGRAÇÃO INICIADO *******";
constexpr const char kFileHead[] = "Ensaio-";

const char* LevelOf(RehearsalFinding::Level level) {
  switch (level) {
    case RehearsalFinding::Level::Ok:
      return CheckReport::kOk;
    case RehearsalFinding::Level::Attention:
      return CheckReport::kAttention;
    case RehearsalFinding::Level::Blocks:
      // Blocks leaves the switch for the final return, so a value outside the enum would count as
      // a blocker too.
      break;
  }
  return CheckReport::kBlocks;
}

/// The measurements beside the program, for the night; a failure to keep them is a finding.
void KeepMeasurements(Context& ctx, const RehearsalMeasurements& measured, CheckReport& report) {
  const std::string path = paths::FileIn(ctx.state.AppDir, kMeasurementsFileName);
  try {
    ctx.host.WriteWholeFile(path, FormatMeasurements(measured));
  } catch (const Failure& failure) {
    // An attention leaves the blocker count alone, so measurements that could not be kept do not
    // change the exit status.
    report.Add(CheckReport::kAttention, "As medidas do ensaio não foram gravadas em " + path +
                                            " (" + failure.message() + ").");
  }
}

}  // namespace

bool AsksForRehearsal(const std::vector<std::string>& arguments) {
  return !arguments.empty() && UpperAscii(Trim(arguments[0])) == kRehearsalSwitch;
}

int RunRehearsal(Context& ctx, const WizardStages& stages) {
  const std::string stamp = FileNameStamp(ctx.host.Now());
  ctx.log.FixFileName(kFileHead);
  ctx.log.Add(kRehearsalStarted);
  CheckReport report;
  // Both tests are needed: the check can return true with blockers in the report, as it does for
  // mixed texts.
  if (CheckTheSite(ctx, stages, "/ensaiar", report) && report.blockers() == 0) {
    RemoveLeftRehearsals(ctx.host, ctx.log, ctx.state.DatabaseDir);
    // A size that cannot be read counts as 0; 250 MB gives 2 * 250 * 60 / 100 = 300 seconds.
    const std::uint64_t size = ctx.host.FileSize(ctx.state.DatabaseName).value_or(0);
    ctx.host.WriteLine(RehearsalCostLine(FixedRateSeconds(size)));
    ctx.host.WriteLine(dialogue::kPressEnterToContinue);
    ctx.host.ReadLine();
    const RehearsalResult result = RehearseTheNight(ctx, stamp);
    for (const RehearsalFinding& finding : result.findings)
      report.Add(LevelOf(finding.level), finding.sentence);
    if (result.measured && result.night_seconds) {
      report.AddLine(NightEstimateLine(*result.measured, *result.night_seconds));
      KeepMeasurements(ctx, *result.measured, report);
    }
  }
  WriteReport(ctx, stages, report, {"Ensaio", kFileHead, stamp});
  ctx.log.Write(kFileHead);
  return report.blockers() ? 1 : 0;
}

}  // namespace updater
