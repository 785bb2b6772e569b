#pragma once

// The package (src/package/): the Firebird 3 zip read, checked and unpacked.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace updater {

class FileSystem;

/// Extracts every entry of the zip package `package` below `target_dir` (which ends with a
/// backslash). Refuses unsafe entry names before writing anything. `between_blocks`, when
/// given, is called before each block is written and may throw to stop the extraction (the
/// entry being written is then deleted).
void ExtractZip(FileSystem& files, const std::string& package, const std::string& target_dir,
                const std::function<void()>& between_blocks = {});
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
