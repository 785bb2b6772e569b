// Environment and version probes: one environment variable of the process, and the file version
// of the program file.

#include <string>

#include "failure.h"
#include "firebird/probes.h"
#include "host/system_text.h"

namespace updater {
namespace {

/// The failure that reports an operating-system error by its last-error code.
Failure OsFailure(Host& host, std::uint32_t code) {
  if (code == 0) return Failure(kOsErrorKind, "A call to an OS function failed");
  return Failure(kOsErrorKind,
                 "System Error.  Code: " + std::to_string(code) + ".\r\n" + SystemText(host, code));
}

}  // namespace

std::string TFuncoes::GetEnvVarValue(Host& host, const std::string& VarName) {
  return host.EnvironmentVariable(VarName).value_or(std::string());
}

std::string TFuncoes::GetAppVersionStr(Host& host) {
  const SystemResult<FileVersion> version = host.ReadFileVersion(host.ProgramPath().value_or(""));
  if (!version) throw OsFailure(host, version.error().code);
  return std::to_string(version->parts[0]) + "." + std::to_string(version->parts[1]) + "." +
         std::to_string(version->parts[2]) + "." + std::to_string(version->parts[3]);
}

}  // namespace updater
