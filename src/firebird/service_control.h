#pragma once

// The site's Windows services through the service controller: what each answer of sc.exe means
// on a site, the services learned before the first step, and the ones started again at the end.

#include <string>

#include "firebird/tool_outcomes.h"
#include "firebird/command_runner.h"
#include "firebird/firebird_kits.h"
#include "site_services.h"

namespace updater {

/// The state in the answer of "sc.exe query": 1060 is no such service; otherwise the STATE
/// line, read by its state word (RUNNING, STOPPED, ...) or, when the words are not there, by
/// its number (1 stopped, 4 running), since the labels are translated ("ESTADO").
ServiceState ReadServiceState(const ToolRun& query);

/// A service that a query found, in whatever state.
bool IsInstalled(ServiceState state);

/// Runs "sc.exe query {name}" in the log-only mode and reads the state.
ServiceState QueryService(ToolRunner& tools, const std::string& name);

/// Runs "sc.exe {action} {name}". Its outcome is a warning on {what} unless it is an answer
/// the step table expects on an ordinary site: 0; 1060 (no such service) where
/// `absence_expected`; 1062 (not started) on stop; 1072 (marked for deletion) for a name the
/// run deleted; 1056 (already running) on start, when a query right after finds it running.
/// What the run did to each service goes to `findings`, with the warnings.
void ControlService(ToolRunner& tools, RunFindings& findings, kits::ServiceAction action,
                    const std::string& name, const std::string& what, bool absence_expected,
                    ChildEcho echo = ChildEcho::Console);

/// Runs a kit's instsvc. A status other than 0 is a warning on {what} unless a query then finds
/// `service`, the one it installs (a rerun over an earlier install).
void InstallService(ToolRunner& tools, RunFindings& findings, const CommandLine& command,
                    const std::string& what, const std::string& service);

/// Before the first step: the state of each service of the step table not learned yet. A query
/// that fails or gives no state is a warning, "Aviso: consultando o serviço {name}: {why}"; the
/// service then counts as running (StartsAgain).
void LearnServices(ToolRunner& tools, RunFindings& findings);

/// The state of a service once it has done starting or stopping: queried again a second at a
/// time, for a while, as long as it is changing.
ServiceState SettledState(ToolRunner& tools, const std::string& name);

/// Whether a service is to run again once the run is over (at the end of a run that succeeded,
/// and when a failed run gives the site back): the run touched it (stopped it, or deleted it and
/// registered it again) and the look before the run did not find it stopped or missing. A look
/// that failed (Unknown) counts as running: a server left stopped is the harm to avoid, where
/// starting one that was stopped before is not. Changing counts as running too.
bool StartsAgain(ServiceState before, bool touched_by_run);

/// At the end: every service that StartsAgain (touched: stopped, or deleted and then registered
/// by a kit's instsvc under the name its step gives) and that is installed but not running is
/// started again, in the log-only mode (one still stopping is waited for, a second at a time,
/// for a while).
void StartStoppedServices(ToolRunner& tools, RunFindings& findings);

}  // namespace updater
