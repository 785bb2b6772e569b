#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuzudu {

/// One statement of an SQL script as the Firebird SQL tool (isql) reads it.
struct Statement {
  /// The statement as written, from its first to its last word or symbol: comments between
  /// statements, comments and blanks at its end, and the terminator are not part of it; comments
  /// and line breaks inside it are. Bytes are kept as they are (no transcoding).
  std::string text;
  /// The terminator in force when the statement was read (";" unless a SET TERM changed it).
  std::string terminator;

  bool operator==(const Statement&) const = default;
};

/// What reading a script gives: its statements in order, or a message about why it could not
/// be read.
struct ReadResult {
  std::vector<Statement> statements;
  std::string error;  // empty when the script was read whole
};

/// Splits a script into statements the way isql does: a statement ends at the terminator found
/// outside comments (/* */ and --), string literals ('...') and quoted names ("..."), where a
/// doubled quote stands for one quote. "SET TERM new current" (or SET TERMINATOR) changes the
/// terminator and is not returned as a statement. A last statement without a terminator is
/// returned as one. A comment, literal or quoted name left open at the end is an error.
ReadResult ReadStatements(std::string_view script);

}  // namespace zuzudu
