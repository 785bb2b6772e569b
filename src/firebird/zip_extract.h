#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace updater {

class FileSystem;

/// Extracts every entry of the zip package `package` below `target_dir` (which ends with a
/// backslash). Refuses unsafe entry names before writing anything.
void ExtractZip(FileSystem& files, const std::string& package, const std::string& target_dir);
/// What a verified package holds.
struct PackageContents {
  std::uint64_t unpacked_size = 0;
  std::vector<std::string> names;  // the entries' names as stored ("/" separators), in order
};
/// Reads the whole zip package without writing anything: the names, where each entry's data
/// lies, and every entry inflated and checked against its size and CRC-32. Raises the failure
/// that the extraction would raise.
PackageContents VerifyZip(FileSystem& files, const std::string& package);

}  // namespace updater
