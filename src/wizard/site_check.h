#pragma once

// The site check, "Updater.exe /verificar [database] [package]": what a migration of the site
// with option 4 would meet, found before the night of the migration and changing nothing. It
// asks what option 4 asks, runs every check that option 4 runs before its first step, asks the
// 2.1 server about the database, and ends with a report: one line a finding, "OK", "ATENÇÃO"
// or "IMPEDE" and a sentence, on the console and in Verificacao-ddmmyyyy-hhnnss.txt beside the
// run log. Exit status 0 when nothing blocks a migration, 1 otherwise.

#include <cstdint>
#include <string>
#include <vector>

#include "run_context.h"

namespace updater {

struct WizardStages;

/// The switch, in any letter case.
inline constexpr const char kSiteCheckSwitch[] = "/VERIFICAR";

/// Whether the command line asks for the site check.
bool AsksForSiteCheck(const std::vector<std::string>& arguments);

/// Runs the site check in a context whose lists and program folder are made; gives the exit
/// status. The database and package come from the arguments after the switch.
int RunSiteCheck(Context& ctx, const WizardStages& stages);

/// The findings of a check, one line each: "OK", "ATENÇÃO" or "IMPEDE" and a sentence.
class CheckReport {
 public:
  static constexpr const char kOk[] = "OK";
  static constexpr const char kAttention[] = "ATENÇÃO";
  static constexpr const char kBlocks[] = "IMPEDE";
  /// One line a finding: a message of several lines (the files of an earlier run) is joined.
  void Add(const char* level, const std::string& sentence);
  /// A line of its own, without a level (the night's estimate).
  void AddLine(const std::string& line) { lines_.push_back(line); }
  int blockers() const { return blockers_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  int blockers_ = 0;
};

/// What the site check and the rehearsal share: the database and package from the arguments
/// after `switch_word`, and every check and look of the site check, into `report`. Gives
/// whether the database was reached.
bool CheckTheSite(Context& ctx, const WizardStages& stages, const char* switch_word,
                  CheckReport& report);

/// What a report is: its first line's head ("Verificação", "Ensaio") and its file's
/// ("Verificacao-", "Ensaio-").
struct ReportKind {
  const char* title;
  const char* file_head;
  std::string stamp;  // the file's "ddmmyyyy-hhnnss"; empty: the moment it is written
};
/// The header, the findings and the verdict, on the console and in the run log, then in the
/// report file "<file_head>ddmmyyyy-hhnnss.txt" beside the run log, whose path the console gives
/// last.
void WriteReport(Context& ctx, const WizardStages& stages, const CheckReport& report,
                 const ReportKind& kind);

/// The fixed rate's estimate of a migration of a database of `size` bytes: two backups and two
/// restores at 100 MB a minute for each backup and restore, in seconds.
std::uint64_t FixedRateSeconds(std::uint64_t size);

}  // namespace updater
