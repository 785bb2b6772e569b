#pragma once

// Text rules for Windows paths, as the run uses them.

#include <string>

namespace updater::paths {

/// The text between double quotes.
std::string Quoted(const std::string& text);
/// The folder of a path: the text up to its last backslash or colon; that last backslash is
/// dropped unless it is the first character or follows a colon or another backslash
/// (C:\Dados\BANCO.FDB gives C:\Dados, C:\BANCO.FDB gives C:\, BANCO.FDB gives "").
std::string FolderPart(const std::string& path);
/// The text after the last backslash or colon.
std::string FileNamePart(const std::string& path);
// Two ways to join a folder and a name, which differ only after a drive root:
/// The path as command lines, scripts and the run log carry it: `{folder}\{name}`, except that
/// a folder which is a lone backslash (the root of the current drive) takes the name directly:
/// \BANCO.FDB, where a second backslash would make a network path. A drive root keeps its
/// doubled backslash (C:\\BANCO.FDB), which Windows reads as C:\BANCO.FDB and which the tools
/// have always been given.
std::string InFolderAsWritten(const std::string& folder, const std::string& name);
/// A file the program opens and names itself: `{folder}\{name}` with one backslash after a
/// drive root ("C:\" gives C:\name).
std::string FileIn(const std::string& folder, const std::string& name);
/// A path as Explorer's "Copiar como caminho" gives it, between double quotes ("C:\Dados\B.FDB",
/// blanks around them aside), without them; any other text as it is.
std::string WithoutEnclosingQuotes(const std::string& path);
/// The path with every "/" turned into "\", as Windows reads it (D:/Dados gives D:\Dados).
std::string WithBackslashes(std::string path);
/// The extension of `path`: its text from its last dot on, when that dot comes after every
/// backslash and colon; otherwise "". "fb3.zip" gives ".zip", "C:\a.b\fb3" gives "".
std::string FileExtension(const std::string& path);
/// Whether a path holds a NUL or another control character (below 0x20, tab aside). No file
/// has such a name, and the file tests and command lines of Windows would stop at a NUL.
bool HoldsControlCharacter(const std::string& path);

}  // namespace updater::paths
