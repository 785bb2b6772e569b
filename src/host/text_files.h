#pragma once

// Lists of text lines read from and saved to files through the host.

#include <optional>
#include <string>

#include "failure.h"
#include "host/host.h"
#include "text/text_lines.h"

namespace updater {

/// Replaces the lines by the file's content and takes the encoding its byte-order mark names;
/// a file that cannot be read raises the file layer's failure.
inline void LoadTextFile(Host& host, const std::string& path, TextLines& lines) {
  lines.LoadFromBytes(host, host.ReadWholeFile(path));
}

/// The whole text of a file that may be absent: nothing when it is not there or cannot be read.
inline std::optional<std::string> TextOfFileIfAny(Host& host, const std::string& path) {
  if (!host.FileExists(path)) return std::nullopt;
  try {
    TextLines lines;
    LoadTextFile(host, path, lines);
    return lines.Text();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

/// Creates or truncates the file with the lines in their save encoding; a file that cannot be
/// written raises the file layer's failure.
inline void SaveTextFile(Host& host, const std::string& path, const TextLines& lines) {
  host.WriteWholeFile(path, lines.SaveToBytes(host));
}

}  // namespace updater
