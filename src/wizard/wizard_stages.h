#pragma once

// The operations the wizard driver hands over to, named, so that each one can be replaced when
// the driver's own order is tested.

#include <functional>
#include <string>

#include "run/pre_run_checks.h"
#include "run/run_sequence.h"
#include "funcoes.h"
#include "wizard/credentials_file.h"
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

}  // namespace updater
