#pragma once

// The failures of the file layer, the same on every host.

#include <string>

#include "failure.h"

namespace updater {

/// "Cannot create file "{path}". {system text}"
inline Failure FileCreateFailure(const std::string& path, const std::string& system_text) {
  return Failure(kFileCreateErrorKind, "Cannot create file \"" + path + "\". " + system_text);
}
/// "Cannot open file "{path}". {system text}"
inline Failure FileOpenFailure(const std::string& path, const std::string& system_text) {
  return Failure(kFileOpenErrorKind, "Cannot open file \"" + path + "\". " + system_text);
}
/// "Error writing file "{path}". {system text}"
inline Failure FileWriteFailure(const std::string& path, const std::string& system_text) {
  return Failure(kFileWriteErrorKind, "Error writing file \"" + path + "\". " + system_text);
}

}  // namespace updater
