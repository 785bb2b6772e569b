#pragma once

#include <string>

namespace updater {

/// The system's ANSI code page, in which the run log, the command files and the scripts
/// without a byte-order mark are written. The host converts; the text library only asks.
class AnsiCodePage {
 public:
  virtual ~AnsiCodePage() = default;
  /// UTF-8 text in the ANSI code page. A character that the code page cannot hold is converted
  /// as the system converts it (Windows: its best fit, else '?').
  virtual std::string Utf8ToAnsi(const std::string& utf8) = 0;
  /// Bytes in the ANSI code page as UTF-8.
  virtual std::string AnsiToUtf8(const std::string& bytes) = 0;
};

}  // namespace updater
