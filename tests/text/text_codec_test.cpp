/*
 * Checks the code page conversions and the UTF-8 decoder. For 1252 and 850 each of the 256 byte
 * values goes through iconv, and the codec must give the same UTF-8 and then lead back to the same
 * byte. Malformed UTF-8 is covered by a table of cases with hand-written results instead.
 */
#include "text/text_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace updater {
namespace {

// The code page tables against glibc's iconv, byte by byte: the tables are the program's own,
// iconv is the reference.
std::optional<std::string> Iconv(const char* from, const char* to, const std::string& in) {
  // iconv_open takes the target first, the reverse of this function's parameters.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string input = in;
  // Ample for the single bytes the tests convert; a result over 16 bytes would make iconv fail and
  // give nullopt.
  std::string out(16, '\0');
  char* in_at = input.data();
  char* out_at = out.data();
  std::size_t in_left = input.size(), out_left = out.size();
  const std::size_t done = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return std::nullopt;
  // 0xE9 from CP1252 becomes C3 A9: 14 of the 16 bytes are left, so 2 are kept.
  out.resize(out.size() - out_left);
  return out;
}

TEST(TextCodec, CodePage1252MatchesIconvInBothDirections) {
  int undefined = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string in(1, static_cast<char>(byte));
    SCOPED_TRACE("byte " + std::to_string(byte));
    const std::optional<std::string> expected = Iconv("CP1252", "UTF-8", in);
    if (!expected) {  // 0x81, 0x8D, 0x8F, 0x90, 0x9D: no character in 1252
      ++undefined;
      continue;
    }
    EXPECT_EQ(codec::Cp1252ToUtf8(in), *expected);
    EXPECT_EQ(codec::Utf8ToCp1252(*expected), in);
  }
  // Also catches an iconv that lacks CP1252: every byte would then be skipped, and the count would
  // be 256.
  EXPECT_EQ(undefined, 5);
  EXPECT_EQ(codec::Utf8ToCp1252("\xC5\x81"), "?");  // Ł has no place in 1252
}

TEST(TextCodec, CodePage850MatchesIconvInBothDirections) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string in(1, static_cast<char>(byte));
    SCOPED_TRACE("byte " + std::to_string(byte));
    const std::optional<std::string> expected = Iconv("CP850", "UTF-8", in);
    ASSERT_TRUE(expected.has_value());  // every byte of 850 is a character
    EXPECT_EQ(codec::Cp850ToUtf8(in), *expected);
    EXPECT_EQ(codec::Utf8ToCp850(*expected), in);
  }
  EXPECT_EQ(codec::Utf8ToCp850("\xE2\x82\xAC"), "?");  // € has no place in 850
}

TEST(TextCodec, OnlyWellFormedUtf8DecodesAndEveryOtherByteStandsForOneUnknownCharacter) {
  struct Case {
    const char* what;
    std::string utf8;
    bool well_formed;
    // One "?" for each byte that does not decode, but a single one for a whole valid character
    // that 1252 lacks. In "caf\xE9.sql" only the E9 is replaced and the dot after it survives.
    std::string cp1252;
  };
  const Case cases[] = {
      {"ASCII and accents", "a\xC3\xA7\xC3\xA3o", true, "a\xE7\xE3o"},
      {"a 1252 byte in the middle", "caf\xE9.sql ok", false, "caf?.sql ok"},
      {"a sequence cut off at the end", "fim \xC3", false, "fim ?"},
      {"an overlong dot", "\xC0\xAE", false, "??"},
      {"an overlong three-byte slash", "\xE0\x80\xAF", false, "???"},
      {"a surrogate", "\xED\xA0\x80", false, "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, "????"},
      {"four bytes that 1252 cannot hold", "\xF0\x9F\x98\x80", true, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(codec::IsWellFormedUtf8(c.utf8), c.well_formed);
    EXPECT_EQ(codec::Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

}  // namespace
}  // namespace updater
