#pragma once

// The file operations of the steps whose results a later step depends on (the moves that keep
// the original and the backup aside, the kit's folder and firebird.conf, databases.conf, the
// intermediate files an earlier run left). Each looks at how the system answered; a failure
// stops the run right there: "<what> falhou: <o que> (<mensagem do sistema>)." with `what` the
// step's heading.

#include <string>

#include "host/system_status.h"

namespace updater {

class Host;

void CheckedMove(Host& host, const std::string& what, const std::string& from,
                 const std::string& to);
/// A file that is not there counts as removed.
void CheckedRemove(Host& host, const std::string& what, const std::string& path);
void CheckedCopy(Host& host, const std::string& what, const std::string& from,
                 const std::string& to);
void CheckedMakeFolder(Host& host, const std::string& what, const std::string& path);

/// Stops the run: "<what> falhou: <done> (<the system's text for status>)."
[[noreturn]] void FileStepFailed(Host& host, const std::string& what, const std::string& done,
                                 const SystemStatus& status);

}  // namespace updater
