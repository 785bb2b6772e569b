/*
 * Splits a command line in one left-to-right pass: the index only moves forward, and each outer
 * turn skips separators, then gathers one argument.
 */
#include "host/command_line_split.h"

namespace updater {
namespace {

// Without the cast, UTF-8 bytes above 127 would be negative where char is signed and would count
// as separators.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& command_line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t end = command_line.size();
  for (;;) {
    while (i < end && IsSeparator(command_line[i])) ++i;
    if (i == end) return args;
    std::string arg;
    while (i < end && !IsSeparator(command_line[i])) {
      if (command_line[i] == '"') {
        for (++i; i < end && command_line[i] != '"'; ++i) arg += command_line[i];
        if (i < end) ++i;  // the closing quote
      } else {
        arg += command_line[i++];
      }
    }
    args.push_back(std::move(arg));
  }
}

}  // namespace updater
