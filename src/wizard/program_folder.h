#pragma once

// The program's own folder and the files beside it.

#include <string>

namespace updater {

/// The folder part of a program path: up to the last backslash or colon, without that backslash
/// unless it follows a colon or another backslash (C:\Tools\prog.exe -> C:\Tools, C:\prog.exe ->
/// C:\).
std::string ProgramFolder(const std::string& program_path);

/// `{folder}\{name}`, without doubling the backslash of a drive root.
std::string PathInFolder(const std::string& folder, const std::string& name);

}  // namespace updater
