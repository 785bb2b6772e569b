#pragma once

// What the operations of one run share: the host, the run state and credentials, the run log and
// the files that hold passwords, what the run learns of the site, the journal that lets the site
// be given back, and what the interruption routine and the run tell each other. There is one per
// process; an operation takes the parts it uses where that is few of them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "credentials.h"
#include "firebird/command_runner.h"
#include "host/run_log.h"
#include "host/secret_files.h"
#include "journal_record.h"
#include "run_phase.h"
#include "run_state.h"
#include "site_services.h"

namespace updater {

class Host;

struct Context {
  explicit Context(Host& h)
      : host(h), log(h), secret_files(h), phase(h), tools(h, log, state.AppDir, phase, on_child_output) {}
  Host& host;
  RunState state;
  Credentials credentials;
  RunLog log;
  /// Files written with a password in them and not deleted yet.
  SecretFiles secret_files;
  /// Called by the command runner as a child's output arrives (the progress title); may be empty.
  std::function<void()> on_child_output;
  /// Puts a text in the progress title (a heading the console showed, or a text of the title's
  /// own while the program looks at the site) and gives the one before; may be empty.
  std::function<std::string(const std::string&)> swap_title_text;
  /// The services before the run, what the run did to them, and the warnings so far.
  RunFindings findings;
  /// What the run keeps on disk for giving the site back; empty before the first step of a run
  /// that changes the machine, and once the run has succeeded or the site was given back.
  std::optional<RunJournal> journal;
  /// Where the run is, for the interruption routine: the steps begun, the site being given
  /// back, a journal on disk, the run finished, an interruption come.
  RunPhase phase;
  /// What starts the run's tools (in the program folder, into the run log).
  ToolRunner tools;
};

}  // namespace updater
