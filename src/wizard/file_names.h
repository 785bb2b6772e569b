#pragma once

// The rules by which the inputs stage reads the file names that the technician types.

#include <string>

namespace updater {

/// The extension of `path`: its text from its last dot on, when that dot comes after every
/// backslash and colon; otherwise "". "fb3.zip" gives ".zip", "C:\a.b\fb3" gives "".
std::string FileExtension(const std::string& path);

/// `text` with the ASCII letters a to z in capitals; every other byte unchanged.
std::string UpperAscii(std::string text);

/// Whether a path holds a NUL or another control character (below 0x20, tab aside). No file
/// has such a name, and the file tests and command lines of Windows would stop at a NUL.
bool HoldsControlCharacter(const std::string& path);

}  // namespace updater
