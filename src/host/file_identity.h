#pragma once

// What tells one file apart from every other on a machine, and keeps doing so when the file is
// renamed on its volume: the journal knows the original database by it, so that a copy at the
// database's path is never taken for the original.

#include <cstdint>
#include <string>

#include "host/console.h"

namespace updater {

struct FileIdentity {
  std::uint32_t volume = 0;     // the volume's serial number
  /// The file's number on its volume, in hex: NTFS's 64-bit file index, ReFS's 128-bit file id;
  /// "" on a file system that keeps none across a rename (FAT, exFAT).
  std::string file_id;
  std::uint64_t size = 0;
  std::uint64_t created = 0;    // the creation time, in the system's 100 ns units
  LocalTime written;            // the last write, local time: shown, never matched
};

/// The same file: the same volume and size, and the same file number, or the same creation
/// time where the file system keeps no number.
inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.volume != b.volume || a.size != b.size || a.file_id != b.file_id) return false;
  return !a.file_id.empty() || a.created == b.created;
}

}  // namespace updater
