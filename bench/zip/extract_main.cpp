// zip_extract_bench PACKAGE TARGET_FOLDER: the program's zip extraction on a Linux file system.

#include <cstdio>

#include "failure.h"
#include "package/zip_extract.h"
#include "funcoes.h"
#include "posix_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PACKAGE TARGET_FOLDER\n", argv[0]);
    return 2;
  }
  updater::bench::PosixFiles files;
  std::string target = argv[2];  // in the program's form: backslashes, one at the end
  for (char& c : target)
    if (c == '/') c = '\\';
  if (target.empty() || target.back() != '\\') target += '\\';
  try {
    updater::ExtractZip(files, argv[1], target);
  } catch (const updater::Failure& failure) {
    std::fprintf(stderr, "%s\n", failure.report().c_str());
    return 1;
  }
  return 0;
}
