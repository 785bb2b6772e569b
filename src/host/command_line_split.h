#pragma once

// How the program's own command line is split into its arguments.

#include <string>
#include <vector>

namespace updater {

/// Splits a whole command line, the program name first: arguments are separated by blanks and
/// control characters (codes 32 and below); a stretch between double quotes may hold them and loses
/// its quotes, wherever it stands in an argument (BAN""CO.FDB gives BANCO.FDB, "Z:\site\"B.FDB
/// gives Z:\site\B.FDB: a backslash is an ordinary character). A lone pair of quotes is an empty
/// argument, so that the arguments after it keep their places; an unclosed quote runs to the end.
std::vector<std::string> SplitCommandLine(const std::string& command_line);

}  // namespace updater
