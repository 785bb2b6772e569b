#pragma once

// The rehearsal, "Updater.exe /ensaiar [database] [package]": the site check, then the night's
// migration of the data on copies beside the database, and one report of both, on the console
// and in Ensaio-ddmmyyyy-hhnnss.txt beside its run log Ensaio-ddmmyyyy-hhnnss.log. Exit status 0
// when nothing blocks the night, 1 otherwise. What it measured is kept as Ensaio-medidas.txt in
// the program folder, for the night's estimate.

#include <string>
#include <vector>

#include "run_context.h"

namespace updater {

struct WizardStages;

/// The switch, in any letter case.
inline constexpr const char kRehearsalSwitch[] = "/ENSAIAR";

/// Whether the command line asks for the rehearsal.
bool AsksForRehearsal(const std::vector<std::string>& arguments);

/// Runs the rehearsal in a context whose lists and program folder are made; gives the exit
/// status.
int RunRehearsal(Context& ctx, const WizardStages& stages);

}  // namespace updater
