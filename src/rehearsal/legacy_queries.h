#pragma once

// A query the rehearsal asks the 2.1 server about a database: one isql run of the 2.1 kit on a
// script that connects by itself through 127.0.0.1/3052 as SYSDBA, with the dialect 3 set first
// so that quoted names are taken whatever the database's dialect.

#include <string>

#include "credentials.h"
#include "firebird/command_runner.h"
#include "host/secret_files.h"
#include "run_state.h"

namespace updater {

/// Writes the script in `state.AppDir` (it holds the legacy SYSDBA password, so it never
/// outlives isql), runs it with nothing on the console and only the command and the trailer in
/// the log, and hands isql's answer to `answer` as it streams.
ChildOutcome AskThe21Server(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                            const Credentials& credentials, const std::string& database,
                            const std::string& query, const ChildOutputObserver& answer);
/// The same, for a short answer: gives it whole.
std::string AskThe21Server(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                           const Credentials& credentials, const std::string& database,
                           const std::string& query);

}  // namespace updater
