#pragma once

// How the harnesses write a list of log entries to a file: one entry a line, with CR, LF and
// backslash escaped so that an entry that holds line breaks stays one line for the test script.

#include <string>

inline std::string Escaped(const std::string& entry) {
  std::string out;
  for (char c : entry) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}
