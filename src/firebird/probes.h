#pragma once

// Environment and version probes: one environment variable of the process, and the file version
// of the program file.

#include <string>

#include "host/host.h"

namespace updater::TFuncoes {

/// The variable's value; "" when it does not exist.
std::string GetEnvVarValue(Host& host, const std::string& VarName);
/// The program file's version, "a.b.c.d"; raises the operating-system failure when the
/// version resource cannot be read.
std::string GetAppVersionStr(Host& host);

}  // namespace updater::TFuncoes
