#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "fake_host.h"
#include "funcoes.h"

namespace updater {
namespace {

using testing::FakeHost;

// --- A small zip writer: archives laid out byte by byte, so that each test can make exactly
// the archive it needs (damaged ones too). ---------------------------------------------------

struct ZipItem {
  std::string name;
  std::string content;
  bool deflate = true;
  std::uint16_t flags = 0;
  std::uint16_t method = 0xFFFF;            // when set, stored in the headers as it is
  std::optional<std::uint32_t> crc = std::nullopt;         // when set, replaces the content's CRC-32
};

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Put64(std::string& out, std::uint64_t v) {
  Put32(out, static_cast<std::uint32_t>(v));
  Put32(out, static_cast<std::uint32_t>(v >> 32));
}

std::string RawDeflate(const std::string& data) {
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

std::uint32_t Crc(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Zip64 writes every size and offset through the Zip64 extra field and end records.
std::string MakeZip(const std::vector<ZipItem>& items, bool zip64 = false) {
  std::string archive, directory;
  for (const ZipItem& item : items) {
    const std::string data = item.deflate ? RawDeflate(item.content) : item.content;
    const std::uint16_t method = item.method != 0xFFFF ? item.method : (item.deflate ? 8 : 0);
    const std::uint32_t crc = item.crc.value_or(Crc(item.content));
    const std::uint64_t offset = archive.size();
    const std::uint32_t wide = 0xFFFFFFFF;

    std::string local_extra;
    if (zip64) {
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
    Put32(directory, zip64 ? wide : static_cast<std::uint32_t>(offset));
    directory += item.name + extra;
  }
  const std::uint64_t directory_offset = archive.size();
  archive += directory;
  if (zip64) {
    const std::uint64_t record_offset = archive.size();
    Put32(archive, 0x06064b50);
    Put64(archive, 44);
    Put16(archive, 45);
    Put16(archive, 45);
    Put32(archive, 0);
    Put32(archive, 0);
    Put64(archive, items.size());
    Put64(archive, items.size());
    Put64(archive, directory.size());
    Put64(archive, directory_offset);
    Put32(archive, 0x07064b50);
    Put32(archive, 0);
    Put64(archive, record_offset);
    Put32(archive, 1);
  }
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
std::string NoisyBytes(std::size_t size) {
  std::string out(size, '\0');
  std::uint32_t x = 12345;
  for (char& c : out) {
    x = x * 1103515245 + 12345;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

constexpr const char* kPackage = "C:\\Kit\\Firebird-3.0.zip";
// Ends in a backslash, so a test can append a converted entry name directly to get the full path.
constexpr const char* kTarget = "C:\\FB\\Firebird_3_0\\";

struct ZipExtractTest : ::testing::Test {
  FakeHost host;
  // The target folder exists beforehand, which is why the expected action lists hold no mkdir for
  // it.
  ZipExtractTest() { host.AddDir("C:\\FB\\Firebird_3_0"); }

  void AddPackage(const std::string& bytes) { host.AddFile(kPackage, bytes); }

  // The failure the extraction raised; fails the test when it raised none.
  Failure ExtractFailure() {
    // Only Failure is caught here. An exception of another type leaves the helper and fails the
    // running test.
    try {
      ExtractZip(host, kPackage, kTarget);
    } catch (const Failure& failure) {
      return failure;
    }
    ADD_FAILURE() << "the extraction raised no failure";
    // ADD_FAILURE does not stop the test, so a value must still be returned. The empty kind and
    // message then fail the caller's own checks too.
    return Failure("", "");
  }
};

// --- What is written -----------------------------------------------------------------------

TEST_F(ZipExtractTest, WritesStoredAndDeflatedEntriesBelowTheTarget) {
  // One stored entry, one deflated entry and one deflated entry without content. The last has a
  // compressed stream but yields zero bytes, and must still give an empty file.
  AddPackage(MakeZip({
      {"firebird.conf", "# conf\r\nRemoteServicePort = 3053\r\n", false},
      {"gbak.exe", std::string(5000, 'G') + "MZ", true},
      {"empty.txt", "", true},
  }));

  ExtractZip(host, kPackage, kTarget);

  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\firebird.conf"),
            "# conf\r\nRemoteServicePort = 3053\r\n");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\gbak.exe"), std::string(5000, 'G') + "MZ");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\empty.txt"), "");
}

TEST_F(ZipExtractTest, CreatesEveryFolderLevelOnceInArchiveOrder) {
  AddPackage(MakeZip({
      {"doc/", "", false},
      {"plugins/udr/udrengine.dll", "udr", true},
      {"plugins/engine12.dll", "engine", true},
      {"doc/sql.extensions/README.txt", "readme", false},
  }));

  ExtractZip(host, kPackage, kTarget);

  EXPECT_EQ(host.Actions(), (std::vector<std::string>{
                                "open: C:\\Kit\\Firebird-3.0.zip",
                                "mkdir: C:\\FB\\Firebird_3_0\\doc",
                                "mkdir: C:\\FB\\Firebird_3_0\\plugins",
                                "mkdir: C:\\FB\\Firebird_3_0\\plugins\\udr",
                                "write: C:\\FB\\Firebird_3_0\\plugins\\udr\\udrengine.dll",
                                "write: C:\\FB\\Firebird_3_0\\plugins\\engine12.dll",
                                "mkdir: C:\\FB\\Firebird_3_0\\doc\\sql.extensions",
                                "write: C:\\FB\\Firebird_3_0\\doc\\sql.extensions\\README.txt",
                            }));
  EXPECT_TRUE(host.IsDir("C:\\FB\\Firebird_3_0\\doc"));
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\plugins\\udr\\udrengine.dll"), "udr");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\doc\\sql.extensions\\README.txt"), "readme");
}

TEST_F(ZipExtractTest, FolderEntriesWriteNoFile) {
  // A trailing slash or a trailing backslash both mark a folder entry.
  AddPackage(MakeZip({{"intl/", "", false}, {"udf\\", "", false}}));

  ExtractZip(host, kPackage, kTarget);

  EXPECT_TRUE(host.IsDir("C:\\FB\\Firebird_3_0\\intl"));
  EXPECT_TRUE(host.IsDir("C:\\FB\\Firebird_3_0\\udf"));
  // rfind with position 0 only tests for a prefix: it gives 0 when the action starts with "write:
  // " and npos otherwise.
  for (const std::string& line : host.Actions()) EXPECT_NE(line.rfind("write: ", 0), 0u) << line;
}

TEST_F(ZipExtractTest, ReplacesExistingFilesAndKeepsExistingFolders) {
  // The old text is longer than the new one, so overwriting without truncating would leave its
  // tail behind "new".
  host.AddFile("C:\\FB\\Firebird_3_0\\firebird.conf", "an older and longer configuration text");
  // Puts a file in bin beforehand: extracting bin/isql.exe into that folder must not clear it.
  host.AddFile("C:\\FB\\Firebird_3_0\\bin\\keep.txt", "kept");
  AddPackage(MakeZip({{"firebird.conf", "new", true}, {"bin/isql.exe", "isql", false}}));

  ExtractZip(host, kPackage, kTarget);

  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\firebird.conf"), "new");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\bin\\isql.exe"), "isql");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\bin\\keep.txt"), "kept");
}

// The same 700,000 bytes go through the deflated and the stored path. The repeated x covers the
// opposite ratio: a few kilobytes of input unfold into 3,000,000 bytes, so the output of one piece
// of input has to be drained repeatedly.
TEST_F(ZipExtractTest, EntriesLargerThanOneChunkArriveWhole) {
  const std::string noisy = NoisyBytes(700 * 1000);
  const std::string repetitive(3 * 1000 * 1000, 'x');
  AddPackage(MakeZip({{"fbclient.dll", noisy, true},
                      {"stored.bin", noisy, false},
                      {"big.txt", repetitive, true}}));

  ExtractZip(host, kPackage, kTarget);

  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\fbclient.dll"), noisy);
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\stored.bin"), noisy);
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\big.txt"), repetitive);
}

// The archive is small but carries the Zip64 structures, so that path is taken without gigabytes
// of data. The expected content comes from a second NoisyBytes call, which works only while equal
// lengths give equal bytes.
TEST_F(ZipExtractTest, ReadsZip64Archives) {
  AddPackage(MakeZip({{"bin/", "", false},
                      {"bin/gbak.exe", NoisyBytes(300 * 1000), true},
                      {"security3.fdb", "fdb", false}},
                     /*zip64=*/true));

  ExtractZip(host, kPackage, kTarget);

  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\bin\\gbak.exe"), NoisyBytes(300 * 1000));
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\security3.fdb"), "fdb");
}

// Bit 11 of the entry flags (1 << 11) declares a UTF-8 name. Without it the bytes decide: C3 A7 C3
// A3 is well-formed UTF-8 and is kept, while 87 C6 cannot be, since 87 is a continuation byte with
// no lead byte. That name is read as OEM text and becomes C3 A7 C3 A3.
TEST_F(ZipExtractTest, DecodesNamesAsUtf8WhenFlaggedOrWellFormedAndOtherwiseAsOemText) {
  AddPackage(MakeZip({{"Configura\xC3\xA7\xC3\xA3o.txt", "flagged", true, 1 << 11},
                      {"Instala\xC3\xA7\xC3\xA3o.txt", "unflagged", true},
                      {"Li\x87\xC6o.txt", "oem", true}}));  // "Lição" in code page 850

  ExtractZip(host, kPackage, kTarget);

  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\Configura\xC3\xA7\xC3\xA3o.txt"), "flagged");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\Instala\xC3\xA7\xC3\xA3o.txt"), "unflagged");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\Li\xC3\xA7\xC3\xA3o.txt"), "oem");
}

// The failure keeps the kind given by the file layer and is not turned into an archive failure, so
// a caller can tell a blocked file from a bad package.
TEST_F(ZipExtractTest, AFileThatCannotBeCreatedRaisesTheFileLayersFailure) {
  host.DenyWrite("C:\\FB\\Firebird_3_0\\fbclient.dll");
  AddPackage(MakeZip({{"fbclient.dll", "dll", true}}));

  Failure failure = ExtractFailure();

  EXPECT_EQ(failure.kind(), kFileCreateErrorKind);
  EXPECT_NE(failure.message().find("C:\\FB\\Firebird_3_0\\fbclient.dll"), std::string::npos);
}

// --- Packages that are not readable zip archives ---------------------------------------------

std::string Truncated(std::string bytes, std::size_t size) {
  // Callers pass a size below the current length; a larger one would pad with zero bytes instead
  // of cutting.
  bytes.resize(size);
  return bytes;
}

std::string WithByteChanged(std::string bytes, std::size_t at) {
  // XOR with a nonzero value guarantees that the byte differs from before, whatever it was. The
  // position must lie inside the string.
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  return bytes;
}

// An empty string differs from nullopt: the package then exists with zero bytes, and the complaint
// is about its end record, not about opening it.
struct UnreadableCase {
  const char* label;
  std::optional<std::string> bytes;  // nullopt: no package file at all
  const char* message_part;
};

TEST_F(ZipExtractTest, UnreadablePackagesRaiseTheArchiveFailure) {
  const std::string good = MakeZip({{"a.txt", "first", false}, {"b.dll", NoisyBytes(2000), true}});
  const std::size_t deflated_data_at = 30 + 5 + 5 + 30 + 5 + 100;  // inside b.dll's data
  const std::string zip64 = MakeZip({{"a.txt", "first", false}}, /*zip64=*/true);
  const UnreadableCase cases[] = {
      {"missing", std::nullopt, "Não foi possível abrir o pacote zip: Cannot open file"},
      {"empty file", std::string(), "fim do diretório central não foi encontrado"},
      {"not a zip", "MZ this is an executable, not an archive" + std::string(100, 'x'),
       "fim do diretório central não foi encontrado"},
      {"cut in the middle", Truncated(good, good.size() / 2),
       "fim do diretório central não foi encontrado"},
      {"cut inside the end record", Truncated(good, good.size() - 5),
       "fim do diretório central não foi encontrado"},
      {"data cut away",
       good.substr(0, 20) + good.substr(60),  // the directory now points past its entries
       "inválido ou danificado"},
      {"damaged directory", WithByteChanged(good, good.size() - 22 - 2 * (46 + 5)),
       "inválido ou danificado"},
      {"damaged deflated data", WithByteChanged(good, deflated_data_at), "b.dll"},
      {"CRC mismatch", MakeZip({{"a.txt", "first", false, 0, 0xFFFF, 0x12345678}}),
       "o CRC-32 da entrada \"a.txt\" não confere"},
      {"deflated CRC mismatch", MakeZip({{"b.dll", "second", true, 0, 0xFFFF, 0x12345678}}),
       "o CRC-32 da entrada \"b.dll\" não confere"},
      {"unsupported method", MakeZip({{"a.txt", "first", false, 0, 12}}),
       "a entrada \"a.txt\" usa um método de compressão não suportado (12)"},
      {"encrypted entry", MakeZip({{"a.txt", "first", false, 1}}),
       "a entrada \"a.txt\" é cifrada e não pode ser extraída"},
      {"Zip64 record missing", WithByteChanged(zip64, zip64.size() - 22 - 20 - 56),
       "registro Zip64"},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.label);
    host = FakeHost();
    host.AddDir("C:\\FB\\Firebird_3_0");
    if (c.bytes) AddPackage(*c.bytes);

    Failure failure = ExtractFailure();

    EXPECT_EQ(failure.kind(), kZipErrorKind);
    EXPECT_NE(failure.message().find(c.message_part), std::string::npos) << failure.message();
    if (c.bytes) {
      EXPECT_NE(failure.message().find(kPackage), std::string::npos);
    }
  }
}

// The CRC covers an entry's whole data, so a mismatch shows only once all of it has been unpacked,
// and a failing close comes later still. In each case the unfinished file must be gone afterwards.
TEST_F(ZipExtractTest, AnEntryThatFailsLeavesNoHalfWrittenFile) {
  constexpr const char* kFailing = "C:\\FB\\Firebird_3_0\\fbclient.dll";
  struct Case {
    const char* label;
    std::optional<std::uint32_t> crc;                  // a wrong one damages the entry
    std::optional<FakeHost::StreamFault> fault;        // the disk fills on the way
    const char* kind;
  } cases[] = {
      {"damaged data", 0xDEADBEEF, std::nullopt, kZipErrorKind},
      {"a write fails", std::nullopt, FakeHost::StreamFault::WriteFails, kFileWriteErrorKind},
      {"the close fails", std::nullopt, FakeHost::StreamFault::CloseFails, kFileWriteErrorKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    host = FakeHost();
    host.AddDir("C:\\FB\\Firebird_3_0");
    // The fault is tied to the path of the one failing file, so ok.txt before it is written
    // normally.
    if (c.fault) host.FailStream(kFailing, *c.fault);
    AddPackage(MakeZip({{"ok.txt", "ok", false},
                        {"fbclient.dll", NoisyBytes(1000), true, 0, 0xFFFF, c.crc},
                        {"later.txt", "later", false}}));

    Failure failure = ExtractFailure();

    EXPECT_EQ(failure.kind(), c.kind);
    // There is no rollback of finished entries: ok.txt stays, the failing file is removed, and
    // later.txt is not reached.
    EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\ok.txt"), "ok");
    EXPECT_FALSE(host.Exists(kFailing));
    EXPECT_FALSE(host.Exists("C:\\FB\\Firebird_3_0\\later.txt"));
  }
}

// --- Entry names -------------------------------------------------------------------------------

struct NameCase {
  const char* label;
  std::string name;
  std::string shown;  // as the message names it
};

// The name check covers the whole archive before the first write. Each package starts with the
// acceptable bin/ok.dll, so checking names one at a time during extraction would already have
// created bin.
TEST_F(ZipExtractTest, UnsafeNamesStopTheExtractionBeforeAnythingIsWritten) {
  // The shown text equals the name except for control characters, which appear as \x and two
  // uppercase hex digits; a line break in a name therefore cannot split the message. C2 B9 is a
  // superscript 1, which Windows accepts as a device number, and C0 AE is an overlong encoding of
  // a dot.
  const NameCase cases[] = {
      {"climbs out", "../x.dll", "../x.dll"},
      {"climbs out from below", "bin/../../x.dll", "bin/../../x.dll"},
      {"climbs out with backslashes", "bin\\..\\..\\x.dll", "bin\\..\\..\\x.dll"},
      {"only climbs", "..", ".."},
      {"absolute with slash", "/Windows/x.dll", "/Windows/x.dll"},
      {"absolute with backslash", "\\Windows\\x.dll", "\\Windows\\x.dll"},
      {"network path", "//server/share/x.dll", "//server/share/x.dll"},
      {"drive", "C:/Windows/x.dll", "C:/Windows/x.dll"},
      {"drive-relative", "C:x.dll", "C:x.dll"},
      {"data stream", "bin/gbak.exe:hidden", "bin/gbak.exe:hidden"},
      {"device", "CON", "CON"},
      {"device with extension", "nul.txt", "nul.txt"},
      {"device in a folder", "bin/Aux.dll", "bin/Aux.dll"},
      {"device as a folder", "PRN/x.dll", "PRN/x.dll"},
      {"numbered device", "com1", "com1"},
      {"numbered device with extension", "bin/LPT9.log", "bin/LPT9.log"},
      {"superscript device", "COM\xC2\xB9.txt", "COM\xC2\xB9.txt"},
      {"device with blank", "CON .txt", "CON .txt"},
      {"console device", "conout$", "conout$"},
      {"empty name", "", ""},
      {"current folder", "./x.dll", "./x.dll"},
      {"dots only", ".../x.dll", ".../x.dll"},
      {"dot dot blank", ".. /x.dll", ".. /x.dll"},
      {"name ending with dot", "bin./x.dll", "bin./x.dll"},
      {"name ending with blank", "x.dll ", "x.dll "},
      {"empty folder name", "bin//x.dll", "bin//x.dll"},
      {"control character", "x\x01.dll", "x\\x01.dll"},
      {"line break", "x\r\nFalso sucesso.dll", "x\\x0D\\x0AFalso sucesso.dll"},
      {"wildcard", "x*.dll", "x*.dll"},
      {"overlong dot", "\xC0\xAE\xC0\xAE/x.dll", "\xC0\xAE\xC0\xAE/x.dll"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    host = FakeHost();
    host.AddDir("C:\\FB\\Firebird_3_0");
    // Both names carry the UTF-8 flag, so the malformed C0 AE bytes are judged under that
    // declaration.
    AddPackage(MakeZip({{"bin/ok.dll", "ok", true, 1 << 11}, {c.name, "evil", true, 1 << 11}}));
    const std::vector<std::string> before = host.Entries();

    Failure failure = ExtractFailure();

    EXPECT_EQ(failure.kind(), "Exception");
    EXPECT_EQ(failure.message(), "O pacote contém uma entrada com nome inseguro: " + c.shown);
    EXPECT_EQ(host.Entries(), before);
    // Opening the package is the only action, so no folder was made either.
    EXPECT_EQ(host.Actions(), std::vector<std::string>{"open: C:\\Kit\\Firebird-3.0.zip"});
  }
}

// The counterpart of the refusals: a device name counts only when it is the whole part before the
// first dot, and with a single digit, so console.dll, COM10.txt and a bare LPT pass. Dots are
// accepted at the start or inside a name, as in .hidden and a..b.
TEST_F(ZipExtractTest, NamesThatOnlyResembleUnsafeOnesAreExtracted) {
  const std::vector<std::string> names = {
      "console.dll", "COM10.txt", "LPT", "nul_device.txt", "CONFIG/x.txt", ".hidden",
      "a..b/c.txt",  "x.tar.gz",  "Configura\xC3\xA7\xC3\xA3o/leia-me.txt"};
  std::vector<ZipItem> items;
  // The content repeats the name, so data written under another entry's path would be noticed.
  for (const std::string& name : names) items.push_back({name, "content of " + name, true, 1 << 11});
  AddPackage(MakeZip(items));

  ExtractZip(host, kPackage, kTarget);

  for (const std::string& name : names) {
    // Rebuilds the Windows path from the archive name: a..b/c.txt is expected below the target as
    // a..b\c.txt.
    std::string path = std::string(kTarget) + name;
    for (char& c : path)
      if (c == '/') c = '\\';
    EXPECT_EQ(host.Content(path), "content of " + name);
  }
}

}  // namespace
}  // namespace updater
