/*
 * MakeZip builds a whole archive in a string from a list of ZipItem. Each item appends its local
 * header and data to the archive while its directory entry grows in a second string; that string
 * follows the last item, and the end records close the archive. Offsets are the archive's length
 * at the moment a part is about to be appended, so the order of the writes matters. Overrides in
 * an item go into the headers unchecked, which is how damaged archives are made.
 */
#pragma once

// A small zip writer for tests: archives laid out byte by byte, so that each test can make
// exactly the archive it needs (damaged ones too).

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace updater::testing {

struct ZipItem {
  std::string name;
  std::string content;
  bool deflate = true;
  // Written as given to both headers; the name and data are laid out the same whatever it says.
  std::uint16_t flags = 0;
  std::uint16_t method = 0xFFFF;  // when set, stored in the headers as it is
  std::optional<std::uint32_t> crc = std::nullopt;  // when set, replaces the content's CRC-32
  // When set, the central directory points there for the entry's local header (another entry's
  // header, or past the end of the archive).
  std::optional<std::uint32_t> directory_offset = std::nullopt;
};

// Little-endian, low 16 bits only: Put32 of 0x04034b50 goes out as 50 4B 03 04.
inline void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
}
inline void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
inline void Put64(std::string& out, std::uint64_t v) {
  Put32(out, static_cast<std::uint32_t>(v));
  Put32(out, static_cast<std::uint32_t>(v >> 32));
}

// Negative window bits give a raw deflate stream, without the zlib header and checksum, which is
// what zip method 8 holds. deflateBound sizes the buffer so that one Z_FINISH call can reach the
// end.
inline std::string RawDeflate(const std::string& data) {
  z_stream s{};
  deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, data.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

inline std::uint32_t Crc(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Zip64 writes every size and offset through the Zip64 extra field and end records.
inline std::string MakeZip(const std::vector<ZipItem>& items, bool zip64 = false) {
  std::string archive, directory;
  for (const ZipItem& item : items) {
    const std::string data = item.deflate ? RawDeflate(item.content) : item.content;
    // An explicit method changes only the headers; the data still follows item.deflate, so the two
    // can disagree.
    const std::uint16_t method = item.method != 0xFFFF ? item.method : (item.deflate ? 8 : 0);
    const std::uint32_t crc = item.crc.value_or(Crc(item.content));
    // Taken before the local header is appended, so it is where that header starts.
    const std::uint64_t offset = archive.size();
    const std::uint32_t wide = 0xFFFFFFFF;

    std::string local_extra;
    if (zip64) {
      // Field id 1, then 16 bytes: the original size before the compressed one, the reverse of the
      // header's own order below.
      Put16(local_extra, 0x0001);
      Put16(local_extra, 16);
      Put64(local_extra, item.content.size());
      Put64(local_extra, data.size());
    }
    Put32(archive, 0x04034b50);
    Put16(archive, zip64 ? 45 : 20);
    Put16(archive, item.flags);
    Put16(archive, method);
    Put32(archive, 0);  // time and date
    Put32(archive, crc);
    Put32(archive, zip64 ? wide : static_cast<std::uint32_t>(data.size()));
    Put32(archive, zip64 ? wide : static_cast<std::uint32_t>(item.content.size()));
    Put16(archive, static_cast<std::uint32_t>(item.name.size()));
    Put16(archive, static_cast<std::uint32_t>(local_extra.size()));
    archive += item.name + local_extra + data;

    std::string extra;
    if (zip64) {
      Put16(extra, 0x0001);
      // 24 bytes here: the two sizes and the local header's offset, 8 bytes each.
      Put16(extra, 24);
      Put64(extra, item.content.size());
      Put64(extra, data.size());
      Put64(extra, offset);
    }
    Put32(directory, 0x02014b50);
    Put16(directory, zip64 ? 45 : 20);
    Put16(directory, zip64 ? 45 : 20);
    Put16(directory, item.flags);
    Put16(directory, method);
    Put32(directory, 0);
    Put32(directory, crc);
    Put32(directory, zip64 ? wide : static_cast<std::uint32_t>(data.size()));
    Put32(directory, zip64 ? wide : static_cast<std::uint32_t>(item.content.size()));
    Put16(directory, static_cast<std::uint32_t>(item.name.size()));
    Put16(directory, static_cast<std::uint32_t>(extra.size()));
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    // item.directory_offset takes effect only without zip64; with it the extra field carries the
    // real offset.
    Put32(directory, zip64 ? wide : item.directory_offset.value_or(static_cast<std::uint32_t>(offset)));
    directory += item.name + extra;
  }
  const std::uint64_t directory_offset = archive.size();
  archive += directory;
  if (zip64) {
    const std::uint64_t record_offset = archive.size();
    Put32(archive, 0x06064b50);
    // The record's length after its signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    Put64(archive, 44);
    Put16(archive, 45);
    Put16(archive, 45);
    Put32(archive, 0);
    Put32(archive, 0);
    Put64(archive, items.size());
    Put64(archive, items.size());
    Put64(archive, directory.size());
    Put64(archive, directory_offset);
    // The locator comes right before the end record and leads a reader back to the Zip64 record.
    Put32(archive, 0x07064b50);
    Put32(archive, 0);
    Put64(archive, record_offset);
    Put32(archive, 1);
  }
  // Closes every archive; with no items and no zip64 these 22 bytes are all there is.
  Put32(archive, 0x06054b50);
  Put16(archive, 0);
  Put16(archive, 0);
  Put16(archive, zip64 ? 0xFFFF : static_cast<std::uint32_t>(items.size()));
  Put16(archive, zip64 ? 0xFFFF : static_cast<std::uint32_t>(items.size()));
  Put32(archive, zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory.size()));
  Put32(archive, zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory_offset));
  Put16(archive, 0);
  return archive;
}

// Bytes that deflate hardly shrinks, longer than the extraction's buffers.
inline std::string NoisyBytes(std::size_t size) {
  std::string out(size, '\0');
  // The seed is fixed, so a size gives the same bytes on every run. The top byte is used because
  // the low bits of such a generator repeat after short cycles.
  std::uint32_t x = 12345;
  for (char& c : out) {
    x = x * 1103515245 + 12345;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

}  // namespace updater::testing
