// ZuZudu ORIGINAL MODIFIED OUTPUT: writes the script that re-creates the indices that the
// modified metadata script lacks against the original one.
#include <cstdio>

#include "console_text.h"
#include "program.h"

int main(int argc, char** argv) {
  zuzudu::ProgramResult result = zuzudu::RunProgram(argc, argv);
  std::fputs(zuzudu::ConsoleText(result.out).c_str(), stdout);
  std::fflush(stdout);
  std::fputs(zuzudu::ConsoleText(result.err).c_str(), stderr);
  return result.exit_status;
}
