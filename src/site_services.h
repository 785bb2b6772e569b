#pragma once

// What a run learns of the site's Windows services and of its own tools as it goes: the state
// of each service before the first step, the services it stopped or deleted, and how many of
// its tools failed in a way that does not stop the run (each one a warning in the run log).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "run_proofs.h"

namespace updater {

/// A service as "sc.exe query" describes it.
enum class ServiceState {
  Unknown,       // the query could not be run or its answer was not understood
  NotInstalled,  // 1060: no service of that name
  Stopped,
  Running,
  Changing,      // starting, stopping, pausing or paused
};

struct RunFindings {
  /// Warnings logged so far: a run that completes with any ends with exit status 2.
  int warnings = 0;
  /// Their texts, "<what>: <detail>", in order.
  std::vector<std::string> warning_texts;
  /// What isql wrote for each site script that had a statement fail (steps 24 and 30 to 32), for
  /// a rehearsal that tells what it means.
  std::vector<std::string> failed_script_outputs;
  /// What the run proved, for its summary.
  RunProofs proofs;
  /// The services of the step table as they were before the first step (options 1, 2, 4).
  std::map<std::string, ServiceState> services_before;
  /// The services the run asked the service controller to stop, and to delete; the services a
  /// kit's instsvc registered (by the name the step gives).
  std::set<std::string> stopped_services;
  std::set<std::string> deleted_services;
  std::set<std::string> registered_services;
};

}  // namespace updater
