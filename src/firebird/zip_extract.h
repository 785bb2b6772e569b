#pragma once

#include <cstdint>
#include <string>

namespace updater {

class FileSystem;

/// Extracts every entry of the zip package `package` below `target_dir` (which ends with a
/// backslash). Refuses unsafe entry names before writing anything.
void ExtractZip(FileSystem& files, const std::string& package, const std::string& target_dir);
/// Reads the whole zip package without writing anything: the names, where each entry's data
/// lies, and every entry inflated and checked against its size and CRC-32. Raises the failure
/// that the extraction would raise; gives the total unpacked size.
std::uint64_t VerifyZip(FileSystem& files, const std::string& package);

}  // namespace updater
