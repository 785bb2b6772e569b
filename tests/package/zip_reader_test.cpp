/*
 * Reads archives held in memory through zip::Archive, whose constructor finds the end record,
 * follows it or the Zip64 record to the central directory, and lists the entries. Sound archives
 * are compared field by field; damaged ones must make the constructor raise a Failure that tells
 * the fault and names the archive.
 */
#include "package/zip_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "failure.h"
#include "memory_file.h"
#include "zip_writer.h"

namespace updater {
namespace {

using testing::Crc;
using testing::MakeZip;
using testing::NoisyBytes;

// The archive with a comment after its end record.
std::string WithComment(std::string archive, const std::string& comment) {
  // The last two bytes of an end record hold the comment's length, low byte first; 29 bytes are
  // stored as 1D 00. The archive must not have a comment yet, and the new one must stay below
  // 65,536 bytes.
  archive[archive.size() - 2] = static_cast<char>(comment.size() & 0xFF);
  archive[archive.size() - 1] = static_cast<char>(comment.size() >> 8);
  return archive + comment;
}

std::string ReadFailure(const std::string& archive) {
  testing::MemoryFile file(archive);
  try {
    // Constructing the reader is the whole test, as the directory is checked there; an empty
    // result means that it was accepted.
    zip::Archive reader(file, "fb3.zip");
    return "";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), kZipErrorKind);
    return failure.message();
  }
}

TEST(ZipReader, ReadsTheDirectoryThroughTheEndRecordOrTheZip64Record) {
  // 70,000 does not fit into 16 bits, so a size cut short on the way would come out as 4,464.
  const std::string big = NoisyBytes(70 * 1000);
  for (bool zip64 : {false, true}) {
    // The second comment opens with the end record's signature, so a search from the end meets
    // this false one before the real one.
    for (const std::string& comment : {std::string(), std::string("PK\x05\x06 looks like an end record")}) {
      SCOPED_TRACE((zip64 ? "Zip64, comment: " : "comment: ") + comment);
      testing::MemoryFile file(WithComment(MakeZip({{"bin/", "", false}, {"bin/gbak.exe", big, true},
                                      {"firebird.conf", "Port", false}},
                                     zip64),
                             comment));
      zip::Archive archive(file, "fb3.zip");
      const std::vector<zip::Entry>& entries = archive.entries();
      ASSERT_EQ(entries.size(), 3u);
      EXPECT_EQ(entries[0].name, "bin/");
      EXPECT_EQ(entries[1].name, "bin/gbak.exe");
      EXPECT_EQ(entries[1].method, 8);
      EXPECT_EQ(entries[1].uncompressed_size, big.size());
      EXPECT_EQ(entries[1].crc32, Crc(big));
      EXPECT_LT(entries[1].local_header_offset, entries[2].local_header_offset);
      EXPECT_EQ(entries[2].method, 0);
      EXPECT_EQ(entries[2].compressed_size, 4u);
    }
  }
}

TEST(ZipReader, RefusesADirectoryThatDoesNotHoldTogether) {
  const std::string good = MakeZip({{"a.txt", "first", false}, {"b.txt", "second", false}});
  const std::size_t end = good.size() - 22;
  // Overwrites as many bytes as it is given, so the length and the other offsets stay valid and a
  // case damages one field.
  auto with = [&](std::size_t at, const std::string& bytes) {
    std::string damaged = good;
    damaged.replace(at, bytes.size(), bytes);
    return damaged;
  };
  struct Case {
    const char* what;
    std::string archive;
    const char* message_part;
  };
  // Within the end record, byte 4 holds the disk number, byte 10 the total count and byte 16 the
  // directory's offset. Setting the count to 3 contradicts the two entries present, and FF FF 00
  // 00 means 65,535, far beyond this small file. The explicit lengths keep the zero bytes, at
  // which a plain literal would end.
  const Case cases[] = {
      {"one entry fewer than counted", with(end + 10, std::string("\x03\x00", 2)),
       "o número de entradas do diretório central não confere"},
      {"directory past the end", with(end + 16, std::string("\xFF\xFF\x00\x00", 4)),
       "o diretório central está fora do arquivo"},
      {"directory header overwritten", with(end - 2 * (46 + 5), "XXXX"),
       "o diretório central está danificado"},
      {"a second disk", with(end + 4, std::string("\x01\x00", 2)), "dividido em várias partes"},
      {"no end record", good.substr(0, end), "o fim do diretório central não foi encontrado"},
      {"Zip64 locator pointing nowhere",
       [] {
         std::string zip64 = MakeZip({{"a.txt", "first", false}}, true);
         zip64.replace(zip64.size() - 22 - 20 + 8, 8, std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8));
         return zip64;
       }(),
       "o registro Zip64 do fim do diretório central não foi encontrado"},
  };
  // Shows first that the undamaged archive is accepted, so the failures below come from the damage
  // alone.
  EXPECT_EQ(ReadFailure(good), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = ReadFailure(c.archive);
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    EXPECT_NE(message.find("\"fb3.zip\""), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace updater
