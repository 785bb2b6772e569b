#pragma once

// isql's answer, in list mode, to the looks' EXECUTE BLOCKs whose rows have two columns: M (what
// the row is, one letter) and B (bytes cast to OCTETS, which isql prints in hexadecimal, so that
// no code page on the way can change them). Read one line at a time: each row's marker and
// bytes, and isql's words about the first statement that failed.

#include <string>
#include <string_view>

namespace updater {

struct ListModeRow {
  char marker = 0;
  std::string bytes;  // empty for NULL
};

class ListModeRows {
 public:
  /// Takes one line of isql's answer (a line feed's CR and the blanks that end it are left
  /// out); true when the line completes a row, which `row` then holds.
  bool Read(std::string_view line, ListModeRow& row);
  /// The line after the first "Statement failed", trimmed; "" when none failed.
  const std::string& error() const { return error_; }

 private:
  char marker_ = 0;            // the M of the row being read
  bool error_wanted_ = false;  // the line after "Statement failed" is isql's reason
  std::string error_;
};

}  // namespace updater
