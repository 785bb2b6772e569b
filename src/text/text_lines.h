#pragma once

#include <string>
#include <vector>

namespace updater {

class AnsiCodePage;

/// How a list of text lines is saved.
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

/// A list of text lines that carries its save encoding: ANSI (the system's code page, converted
/// by `AnsiCodePage`) without a mark at creation; loading takes the encoding that the byte-order mark
/// names, or ANSI without one. Every save writes that encoding's mark (none for ANSI) and each
/// line followed by CR LF. Lines are held as UTF-8.
class TextLines {
 public:
  /// An empty list saved as `encoding`.
  explicit TextLines(TextEncoding encoding = TextEncoding::Ansi) : encoding_(encoding) {}

  const std::vector<std::string>& lines() const { return lines_; }
  TextEncoding encoding() const { return encoding_; }

  /// Empties the list; the save encoding stays.
  void Clear();
  void Add(std::string line);
  /// Replaces the lines by `text` split at CR LF, a lone CR or a lone LF; a line break at the
  /// very end makes no further empty line. The save encoding stays.
  void SetText(const std::string& text);
  /// The lines joined, each followed by CR LF.
  std::string Text() const;

  /// Replaces the lines by the decoded `bytes` and takes the encoding their byte-order mark names.
  void LoadFromBytes(AnsiCodePage& ansi, const std::string& bytes);
  /// The bytes a save writes: the mark, then each line and CR LF, in the save encoding.
  std::string SaveToBytes(AnsiCodePage& ansi) const;

 private:
  std::vector<std::string> lines_;
  TextEncoding encoding_ = TextEncoding::Ansi;
};

}  // namespace updater
