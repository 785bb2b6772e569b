#pragma once

// The wizard driver with its stages named, so that each stage can be replaced when the driver's
// own order is tested. RunWizard(Host&) runs it with the real stages.

#include <functional>
#include <string>

#include "firebird/pre_run_checks.h"
#include "firebird/run_sequence.h"
#include "funcoes.h"
#include "wizard/credentials.h"
#include "wizard/inputs.h"

namespace updater {

/// The operations the driver hands over to, in the order it calls them.
struct WizardStages {
  std::function<std::string(Host&)> find_install_root = TFuncoes::GetDirInstall;
  std::function<std::string(Host&)> app_version = TFuncoes::GetAppVersionStr;
  std::function<void(Context&)> gather_inputs = GatherInputs;
  std::function<void(Context&)> load_credentials = LoadCredentials;
  std::function<void(Context&)> check_before_run = CheckBeforeRun;
  std::function<void(Context&)> run_sequence = RunSequence;
};

/// The whole run from start-up to the last wait for ENTER; 0 after the success path, 2 after a
/// success path with warnings, 1 after the failure report of a site given back (or unchanged),
/// 3 after one whose site could not be given back whole.
int RunWizard(Host& host, const WizardStages& stages);
/// The whole run with the real stages.
int RunWizard(Host& host);

}  // namespace updater
