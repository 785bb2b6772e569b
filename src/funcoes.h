#pragma once

// The system's operations under the names the team uses for them (TFuncoes). Each lives in the
// subsystem file that names it and is declared in that file's header; this one gathers them for
// the callers that use several, and the run log's AddList, which is RunLog::Add.

#include <string>

#include "firebird/command_runner.h"
#include "firebird/install_discovery.h"
#include "firebird/metadata_command_file.h"
#include "firebird/probes.h"
#include "firebird/security_procedures.h"
#include "host/run_log.h"
#include "run_context.h"

namespace updater::TFuncoes {

/// Appends one time-stamped entry to the run log (RunLog::Add).
inline void AddList(RunLog& AList, const std::string& AMsg) { AList.Add(AMsg); }

}  // namespace updater::TFuncoes
