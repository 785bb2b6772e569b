/*
 * Drives ExtractZip and VerifyZip over archives built in memory and looks at what the fake host
 * then holds. A test puts a package at a fixed path, extracts it below a fixed target, and
 * compares file contents, the order of the recorded actions, or the kind and text of the Failure
 * raised. Tables of damaged archives and of unsafe names reset the host for each case, so one case
 * cannot hide the effect of another. Verification goes through the same kinds of damage but has to
 * leave the host's entries as they were.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "fake_host.h"
#include "package/zip_extract.h"
#include "funcoes.h"
#include "zip_writer.h"

namespace updater {
namespace {

using testing::FakeHost;

using testing::Crc;
using testing::MakeZip;
using testing::NoisyBytes;
using testing::ZipItem;

constexpr const char* kPackage = "C:\\Kit\\Firebird-3.0.zip";
// Ends with a backslash, so an entry's name can be appended directly to form the path of its file.
constexpr const char* kTarget = "C:\\FB\\Firebird_3_0\\";

struct ZipExtractTest : ::testing::Test {
  FakeHost host;
  // The target exists before the extraction, which is why the expected action lists hold no mkdir
  // for it.
  ZipExtractTest() { host.AddDir("C:\\FB\\Firebird_3_0"); }

  void AddPackage(const std::string& bytes) { host.AddFile(kPackage, bytes); }

  // The failure the extraction raised; fails the test when it raised none.
  Failure ExtractFailure() {
    try {
      ExtractZip(host, kPackage, kTarget);
    } catch (const Failure& failure) {
      return failure;
    }
    // ADD_FAILURE records the fault and goes on, so a value must still be returned; the blank
    // Failure then fails the caller's comparisons too.
    ADD_FAILURE() << "the extraction raised no failure";
    return Failure("", "");
  }
};

// --- What is written -----------------------------------------------------------------------

TEST_F(ZipExtractTest, WritesStoredAndDeflatedEntriesBelowTheTarget) {
  // The third value of an item chooses deflate when true and plain storing when false. The empty
  // deflated entry must still produce a file, though it has no content to write.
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
  // The folder plugins has no entry of its own and must be made from the file names below it. The
  // second plugins file and the last doc file find their upper folder already there, so it is not
  // made again.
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
  // A name ending in either slash or backslash marks a folder.
  AddPackage(MakeZip({{"intl/", "", false}, {"udf\\", "", false}}));

  ExtractZip(host, kPackage, kTarget);

  EXPECT_TRUE(host.IsDir("C:\\FB\\Firebird_3_0\\intl"));
  EXPECT_TRUE(host.IsDir("C:\\FB\\Firebird_3_0\\udf"));
  // rfind with position 0 tests only the start of the line, so this reads as "does not begin with
  // write".
  for (const std::string& line : host.Actions()) EXPECT_NE(line.rfind("write: ", 0), 0u) << line;
}

TEST_F(ZipExtractTest, ReplacesExistingFilesAndKeepsExistingFolders) {
  // Longer than the new content, so a file overwritten without being cut would still show the old
  // tail.
  host.AddFile("C:\\FB\\Firebird_3_0\\firebird.conf", "an older and longer configuration text");
  host.AddFile("C:\\FB\\Firebird_3_0\\bin\\keep.txt", "kept");
  AddPackage(MakeZip({{"firebird.conf", "new", true}, {"bin/isql.exe", "isql", false}}));

  ExtractZip(host, kPackage, kTarget);

  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\firebird.conf"), "new");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\bin\\isql.exe"), "isql");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\bin\\keep.txt"), "kept");
}

TEST_F(ZipExtractTest, EntriesLargerThanOneChunkArriveWhole) {
  // The noisy bytes go in both deflated and stored, which takes large data through both ways of
  // reading. The three million equal letters shrink to little input, so a small piece of input
  // must be able to yield a great deal of output.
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

TEST_F(ZipExtractTest, ReadsZip64Archives) {
  AddPackage(MakeZip({{"bin/", "", false},
                      {"bin/gbak.exe", NoisyBytes(300 * 1000), true},
                      {"security3.fdb", "fdb", false}},
                     /*zip64=*/true));

  ExtractZip(host, kPackage, kTarget);

  // Calls NoisyBytes again instead of keeping the first result, which relies on equal sizes giving
  // equal bytes.
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\bin\\gbak.exe"), NoisyBytes(300 * 1000));
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\security3.fdb"), "fdb");
}

TEST_F(ZipExtractTest, DecodesNamesAsUtf8WhenFlaggedOrWellFormedAndOtherwiseAsOemText) {
  // Bit 11 of the flags declares a name to be UTF-8. The second name lacks the flag but is
  // well-formed UTF-8 and is read as such. In the third, 0x87 cannot begin a UTF-8 character, so
  // the name falls back to the OEM code page.
  AddPackage(MakeZip({{"Configura\xC3\xA7\xC3\xA3o.txt", "flagged", true, 1 << 11},
                      {"Instala\xC3\xA7\xC3\xA3o.txt", "unflagged", true},
                      {"Li\x87\xC6o.txt", "oem", true}}));  // "Lição" in code page 850

  ExtractZip(host, kPackage, kTarget);

  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\Configura\xC3\xA7\xC3\xA3o.txt"), "flagged");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\Instala\xC3\xA7\xC3\xA3o.txt"), "unflagged");
  EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\Li\xC3\xA7\xC3\xA3o.txt"), "oem");
}

TEST_F(ZipExtractTest, AFileThatCannotBeCreatedRaisesTheFileLayersFailure) {
  host.DenyWrite("C:\\FB\\Firebird_3_0\\fbclient.dll");
  AddPackage(MakeZip({{"fbclient.dll", "dll", true}}));

  Failure failure = ExtractFailure();

  // The failure of the file layer comes through under its own kind and is not turned into an
  // archive failure.
  EXPECT_EQ(failure.kind(), kFileCreateErrorKind);
  EXPECT_NE(failure.message().find("C:\\FB\\Firebird_3_0\\fbclient.dll"), std::string::npos);
}

// --- Packages that are not readable zip archives ---------------------------------------------

std::string Truncated(std::string bytes, std::size_t size) {
  // The size must not exceed the current one, since resize would then pad the text with zero
  // bytes.
  bytes.resize(size);
  return bytes;
}

std::string WithByteChanged(std::string bytes, std::size_t at) {
  // XOR with a mask other than zero changes the byte whatever it was. The index has to lie inside
  // the text.
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  return bytes;
}

struct UnreadableCase {
  const char* label;
  std::optional<std::string> bytes;  // nullopt: no package file at all
  const char* message_part;
};

TEST_F(ZipExtractTest, UnreadablePackagesRaiseTheArchiveFailure) {
  // The 2000 noisy bytes keep the deflated data of b.dll long enough for the offset computed next.
  const std::string good = MakeZip({{"a.txt", "first", false}, {"b.dll", NoisyBytes(2000), true}});
  // The first entry takes 30 bytes of local header, 5 of name and 5 of content, 40 in all. Another
  // 30 and 5 lead to byte 75, where the data of b.dll starts, and 100 more give byte 175.
  const std::size_t deflated_data_at = 30 + 5 + 5 + 30 + 5 + 100;  // inside b.dll's data
  const std::string zip64 = MakeZip({{"a.txt", "first", false}}, /*zip64=*/true);
  // Offsets are counted back from the end. The end record takes 22 bytes and a directory header 46
  // plus a 5-byte name, so 22 + 2 * 51 reaches the first byte of the directory. In the Zip64
  // archive, 22, 20 for the locator and 56 for the record reach the first byte of that record. In
  // an item, the values after the deflate choice are flags, method, CRC and local header offset;
  // 0xFFFF and nullopt leave the writer's own value.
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
      {"overlapping entries",  // both name the same data: a small archive, a huge unpacking
       MakeZip({{"a.dll", NoisyBytes(500), true}, {"b.dll", NoisyBytes(500), true, 0, 0xFFFF,
                                                    std::nullopt, 0}}),
       "os dados das entradas \"a.dll\" e \"b.dll\" se sobrepõem"},
      {"entry past the end",
       MakeZip({{"a.txt", "first", false}, {"b.txt", "second", false, 0, 0xFFFF, std::nullopt,
                                              0x7FFFFFF0}}),
       "o cabeçalho local da entrada \"b.txt\" não foi encontrado"},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.label);
    host = FakeHost();
    // The new host has lost the folder that the fixture's constructor made, so it is added again.
    host.AddDir("C:\\FB\\Firebird_3_0");
    if (c.bytes) AddPackage(*c.bytes);

    Failure failure = ExtractFailure();

    EXPECT_EQ(failure.kind(), kZipErrorKind);
    EXPECT_NE(failure.message().find(c.message_part), std::string::npos) << failure.message();
    // The missing package is held only to its message part; the others must also name the
    // package's path.
    if (c.bytes) {
      EXPECT_NE(failure.message().find(kPackage), std::string::npos);
    }
  }
}

TEST_F(ZipExtractTest, VerifyingReadsEveryEntryAndWritesNothing) {
  AddPackage(MakeZip({{"bin/", "", false},
                      {"bin/gbak.exe", NoisyBytes(300 * 1000), true},
                      {"firebird.conf", "RemoteServicePort = 3050", false}}));
  const PackageContents contents = VerifyZip(host, kPackage);
  // The folder adds nothing, gbak.exe 300,000 bytes and the text of firebird.conf 24.
  EXPECT_EQ(contents.unpacked_size, 300u * 1000 + 24);
  EXPECT_EQ(contents.names,
            (std::vector<std::string>{"bin/", "bin/gbak.exe", "firebird.conf"}));

  struct Case {
    const char* label;
    std::string bytes;
    const char* message_part;
  };
  // The offset 0 in the first case sends b.dll to the local header of a.dll, so both claim the
  // same data. In the last case the wrong CRC sits in the final entry, which a check that stopped
  // after the first entries would miss.
  const Case cases[] = {
      {"overlapping entries",
       MakeZip({{"a.dll", NoisyBytes(500), true},
                {"b.dll", NoisyBytes(500), true, 0, 0xFFFF, std::nullopt, 0}}),
       "se sobrepõem"},
      {"entry past the end",
       MakeZip({{"a.txt", "first", false},
                {"b.txt", "second", false, 0, 0xFFFF, std::nullopt, 0x7FFFFFF0}}),
       "o cabeçalho local da entrada \"b.txt\" não foi encontrado"},
      {"bad CRC in the last entry",
       MakeZip({{"a.txt", "first", false},
                {"b.dll", NoisyBytes(1000), true, 0, 0xFFFF, 0xDEADBEEF}}),
       "o CRC-32 da entrada \"b.dll\" não confere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    host = FakeHost();
    host.AddDir("C:\\FB\\Firebird_3_0");
    AddPackage(c.bytes);
    // Taken after the package is added, so the later comparison shows just what the verification
    // changed.
    const std::vector<std::string> before = host.Entries();
    try {
      VerifyZip(host, kPackage);
      ADD_FAILURE() << "the package passed";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), kZipErrorKind);
      EXPECT_NE(failure.message().find(c.message_part), std::string::npos) << failure.message();
    }
    EXPECT_EQ(host.Entries(), before);
    // An action that does not begin with "write" gives npos. New folders are caught by the
    // comparison of entries instead.
    for (const std::string& action : host.Actions()) EXPECT_EQ(action.rfind("write", 0), std::string::npos);
  }
}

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
    // Tied to one path, so ok.txt is written normally before the fault strikes.
    if (c.fault) host.FailStream(kFailing, *c.fault);
    // The CRC of the whole content can be compared only after its last byte, when part of
    // fbclient.dll may already be on disk; that is why the failing file has to be removed.
    AddPackage(MakeZip({{"ok.txt", "ok", false},
                        {"fbclient.dll", NoisyBytes(1000), true, 0, 0xFFFF, c.crc},
                        {"later.txt", "later", false}}));

    Failure failure = ExtractFailure();

    EXPECT_EQ(failure.kind(), c.kind);
    // Files finished before the failure stay: the extraction removes the failing file but does not
    // undo the earlier ones.
    EXPECT_EQ(host.Content("C:\\FB\\Firebird_3_0\\ok.txt"), "ok");
    EXPECT_FALSE(host.Exists(kFailing));
    EXPECT_FALSE(host.Exists("C:\\FB\\Firebird_3_0\\later.txt"));
  }
}

// --- Entry names -------------------------------------------------------------------------------

struct NameCase {
  const char* label;
  std::string name;
  // Equals the name except for control characters, which appear as \x and two hex digits; a line
  // break in a name thus cannot start a line of its own in the message.
  std::string shown;  // as the message names it
};

TEST_F(ZipExtractTest, UnsafeNamesStopTheExtractionBeforeAnythingIsWritten) {
  // Several of these are names that Windows would take for something else. It drops dots and
  // blanks at the end of a name, so "bin." could reach bin; a colon leads to a drive or a data
  // stream; and a device name keeps its meaning with an extension or inside a folder. The byte
  // pair C0 AE is an overlong form of a dot, which is not valid UTF-8.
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
    // The harmless entry comes first on purpose. If names were checked one at a time during
    // extraction, bin\ok.dll would be on disk before the bad name was met.
    AddPackage(MakeZip({{"bin/ok.dll", "ok", true, 1 << 11}, {c.name, "evil", true, 1 << 11}}));
    const std::vector<std::string> before = host.Entries();

    Failure failure = ExtractFailure();

    EXPECT_EQ(failure.kind(), "Exception");
    EXPECT_EQ(failure.message(), "O pacote contém uma entrada com nome inseguro: " + c.shown);
    EXPECT_EQ(host.Entries(), before);
    // The opening of the package is the sole action, so not even a folder was made.
    EXPECT_EQ(host.Actions(), std::vector<std::string>{"open: C:\\Kit\\Firebird-3.0.zip"});
  }
}

TEST_F(ZipExtractTest, NamesThatOnlyResembleUnsafeOnesAreExtracted) {
  // Near misses of the rules above: COM10 has two digits and LPT none, CONFIG and console merely
  // begin with a device name, and the dots of "a..b" and ".hidden" belong to longer names.
  const std::vector<std::string> names = {
      "console.dll", "COM10.txt", "LPT", "nul_device.txt", "CONFIG/x.txt", ".hidden",
      "a..b/c.txt",  "x.tar.gz",  "Configura\xC3\xA7\xC3\xA3o/leia-me.txt"};
  std::vector<ZipItem> items;
  for (const std::string& name : names) items.push_back({name, "content of " + name, true, 1 << 11});
  AddPackage(MakeZip(items));

  ExtractZip(host, kPackage, kTarget);

  for (const std::string& name : names) {
    std::string path = std::string(kTarget) + name;
    // The names use slashes as zip entries do, while the files are looked up under Windows paths.
    for (char& c : path)
      if (c == '/') c = '\\';
    EXPECT_EQ(host.Content(path), "content of " + name);
  }
}

}  // namespace
}  // namespace updater
