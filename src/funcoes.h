#pragma once

// The system's operations (TFuncoes) and the context they share: the host, the one run state
// and the credentials of the run. Each operation lives in the subsystem file that names it; the
// other units of a subsystem have headers of their own beside their sources. Nothing here
// depends on the host's interface: those who call it include host/host.h.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "credentials.h"
#include "run_journal.h"
#include "run_state.h"
#include "site_services.h"

namespace updater {

class Host;

/// What every operation of a run works on. There is one per process.
struct Context {
  explicit Context(Host& h) : host(h) {}
  Host& host;
  RunState state;
  Credentials credentials;
  /// Files written with a password in them and not deleted yet (firebird/secret_files.h).
  std::vector<std::string> secret_files;
  /// The exit status once the run has written its log and waits for the last ENTER; -1 before.
  int finished_status = -1;
  /// The first step has begun: from then on the machine may have changed.
  bool steps_begun = false;
  /// Called by the command runner as a child's output arrives (the progress title); may be empty.
  std::function<void()> on_child_output;
  /// The services before the run, what the run did to them, and the warnings so far.
  RunFindings findings;
  /// What the run keeps on disk for giving the site back; empty before the first step of a run
  /// that changes the machine, and once the run has succeeded or the site was given back.
  std::optional<RunJournal> journal;
  /// Ctrl+C or Ctrl+Break came during the steps (set by the interruption, read by the run).
  std::atomic<bool> interrupted{false};
  /// The site is being given back: an interruption no longer stops what runs.
  bool recovering = false;
};

/// How a child process ended, for the callers that look at it.
struct ChildOutcome {
  bool started = false;         // false when the pipe or the process could not be created
  std::uint32_t exit_code = 0;  // the child's exit status, when it started
};
/// Receives each chunk of a child's output, as it is recorded.
using ChildOutputObserver = std::function<void(std::string_view chunk)>;
/// Where a child's output goes besides the list: to the console as it arrives (the steps), or
/// nowhere (the program's own looks at the site, which the technician does not need to see).
enum class ChildEcho { Console, LogOnly };

namespace TFuncoes {

// Run state and log (wizard/run_log.cpp)
/// Appends one entry: the local date and time "dd/mm/yyyy hh:nn:ss " (regional separators)
/// followed by `AMsg` unchanged.
void AddList(Context& ctx, LogList& AList, const std::string& AMsg);

// External command runner (host/command_runner.cpp)
/// Runs `ACommand` in AppDir with its output shown and appended to `OutPut`, then the trailer.
/// `AObserver`, when given, sees every chunk right after it is recorded. With
/// ChildEcho::LogOnly nothing reaches the console: the same entries, trailer and outcome.
ChildOutcome CaptureConsoleOutput(Context& ctx, const std::string& ACommand,
                                  std::uint16_t AShowMode, LogList& OutPut, bool AWithCmd,
                                  const ChildOutputObserver& AObserver = {},
                                  ChildEcho AEcho = ChildEcho::Console);

// Installation discovery and probes (host/install_discovery.cpp, host/probes.cpp)
std::string GetDirInstall(Host& host);
std::string GetEnvVarValue(Host& host, const std::string& VarName);
std::string GetAppVersionStr(Host& host);

// Metadata extraction command file (firebird/metadata_command_file.cpp)
/// Writes "Comando_" + AOutputName in the current folder and returns that name.
std::string BuildScriptExtractMetadata(Context& ctx, const std::string& AOutputName);

// Security procedures (firebird/security_procedures.cpp)
void CriaSYSDBA(Context& ctx, const std::string& ADatabaseName, const std::string& APass);
void ChangeDatabaseConf(Context& ctx);
void BuildPrivileges(Context& ctx);

}  // namespace TFuncoes

}  // namespace updater
