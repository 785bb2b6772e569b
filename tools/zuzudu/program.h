#pragma once

#include <string>

namespace zuzudu {

/// What one run of the program gives: the exit status and the texts for standard output and
/// standard error (UTF-8).
struct ProgramResult {
  int exit_status = 0;
  std::string out;
  std::string err;
};

/// The exit statuses.
constexpr int kSucceeded = 0;
constexpr int kFailed = 1;      // an input that cannot be read or an output that cannot be written
constexpr int kWrongUsage = 2;  // not exactly three arguments

/// ZuZudu ORIGINAL MODIFIED OUTPUT: reads the two metadata scripts and writes OUTPUT, the script
/// that re-creates the index statements of ORIGINAL that MODIFIED lacks. When it fails after
/// the arguments were checked, it removes an OUTPUT left by an earlier run (unless OUTPUT names
/// one of the inputs), so that no stale script is taken for this run's result. File names are
/// the bytes given (narrow names, opened with fopen).
ProgramResult RunProgram(int argc, const char* const* argv);

}  // namespace zuzudu
