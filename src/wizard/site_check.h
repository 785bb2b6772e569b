#pragma once

// The site check, "Updater.exe /verificar [database] [package]": what a migration of the site
// with option 4 would meet, found before the night of the migration and changing nothing. It
// asks what option 4 asks, runs every check that option 4 runs before its first step, asks the
// 2.1 server about the database, and ends with a report: one line a finding, "OK", "ATENÇÃO"
// or "IMPEDE" and a sentence, on the console and in Verificacao-ddmmyyyy-hhnnss.txt beside the
// run log. Exit status 0 when nothing blocks a migration, 1 otherwise.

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

}  // namespace updater
