#pragma once

// Lists of text lines read from and saved to files through the host.

#include <string>

#include "host/host.h"
#include "text/text_lines.h"

namespace updater {

/// Replaces the lines by the file's content and takes the encoding its byte-order mark names;
/// a file that cannot be read raises the file layer's failure.
inline void LoadTextFile(Host& host, const std::string& path, TextLines& lines) {
  lines.LoadFromBytes(host, host.ReadWholeFile(path));
}

/// Creates or truncates the file with the lines in their save encoding; a file that cannot be
/// written raises the file layer's failure.
inline void SaveTextFile(Host& host, const std::string& path, const TextLines& lines) {
  host.WriteWholeFile(path, lines.SaveToBytes(host));
}

}  // namespace updater
