#pragma once

// The parts of a path that the inputs stage works with. Paths use backslashes; a colon ends a
// drive name ("D:").

#include <string>

namespace updater {

/// The folder part of `path`: everything up to and including its last backslash or colon, less
/// that last character when it is a backslash that is not the first character and follows
/// neither a colon nor another backslash. "D:\Dados\BANCO.FDB" gives "D:\Dados", "D:\BANCO.FDB"
/// gives "D:\", "BANCO.FDB" gives "".
std::string FolderPart(const std::string& path);

/// The extension of `path`: its text from its last dot on, when that dot comes after every
/// backslash and colon; otherwise "". "fb3.zip" gives ".zip", "C:\a.b\fb3" gives "".
std::string FileExtension(const std::string& path);

/// `text` with the ASCII letters a to z in capitals; every other byte unchanged.
std::string UpperAscii(std::string text);

}  // namespace updater
