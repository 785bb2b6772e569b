#pragma once

// The container of a zip archive: its central directory (Zip64 included) and the data of each
// entry, stored or deflated. zlib inflates the data but reads no container; this is the rest.
// Every problem of the archive raises the archive failure (kind kZipErrorKind) naming it.

#include <cstdint>
#include <string>
#include <vector>

#include "host/file_system.h"

namespace updater::zip {

/// One entry of the central directory.
struct Entry {
  std::string name;  // UTF-8, separators as stored ("/")
  std::uint16_t flags = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_header_offset = 0;
};

/// The name fit for a message: control characters written as \xNN.
std::string PrintableName(const std::string& name);

/// An archive opened for extraction. Memory stays the same whatever the entries' sizes: the
/// content of an entry goes through two fixed buffers.
class Archive {
 public:
  /// Reads the central directory. Raises the archive failure when it cannot be read, or when an
  /// entry is encrypted or compressed with a method other than stored or deflated.
  Archive(InputFile& file, std::string label);

  /// The entries in the order of the central directory.
  const std::vector<Entry>& entries() const { return entries_; }

  /// Checks that every entry's local header is there and that its data lies in the archive,
  /// before the central directory, without sharing a byte with another entry's: an archive
  /// whose entries overlap would unpack into far more than its own size.
  void CheckLayout();

  /// Writes the content of `entry` to `out`, inflating it when deflated, and checks its size
  /// and CRC-32. Raises the archive failure when the data is damaged or truncated; `out`
  /// raises the file layer's failure.
  void CopyContent(const Entry& entry, OutputFile& out);

 private:
  /// Where the central directory lies, as the end records give it.
  struct DirectoryPlace {
    std::uint64_t end_offset = 0;  // of the end of central directory record
    std::uint64_t count = 0;       // entries
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::uint64_t limit = 0;       // the directory ends before this offset
    bool split = false;            // the archive names other disks
  };
  DirectoryPlace ReadEndRecord();
  void ReadZip64EndRecord(DirectoryPlace& place);
  void ReadCentralDirectory(const DirectoryPlace& place);
  Entry ReadDirectoryEntry(const unsigned char* header) const;

  std::uint64_t DataStart(const Entry& entry);
  void CopyStored(const Entry& entry, std::uint64_t offset, OutputFile& out);
  void CopyDeflated(const Entry& entry, std::uint64_t offset, OutputFile& out);
  [[noreturn]] void Damaged(const std::string& detail) const;

  InputFile& file_;
  std::string label_;
  std::vector<Entry> entries_;
  std::uint64_t directory_offset_ = 0;  // entry data lies before it
  std::vector<unsigned char> in_, out_;
};

}  // namespace updater::zip
