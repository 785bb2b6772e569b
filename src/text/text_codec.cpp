/*
 * Converts text by way of Unicode code points: the source is decoded into code points, which are
 * then written in the target form. UTF-8 input passes through DecodeNext, whose strict checks
 * decide what counts as well formed, and UTF-8 output is written by AppendUtf8. The two
 * single-byte code pages share one pair of routines and differ just in the table for the upper 128
 * bytes. No state is kept between calls, and the UTF-16 byte functions neither add nor remove a
 * byte-order mark.
 */
#include "text/text_codec.h"

#include <cstdint>

namespace updater::codec {
namespace {

// Unicode code points of the bytes 0x80 to 0xFF. In 1252 the five unassigned bytes map to
// themselves, as Windows' own conversion does.
constexpr char16_t kCp1252High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

constexpr char16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Code points of the text; a byte that starts no well-formed sequence stands for U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    // DecodeNext leaves `i` alone when it fails, so the step of one byte here keeps the loop from
    // standing still. Decoding resumes at the very next byte: a cut-off E2 82 gives two U+FFFD,
    // one per byte.
    if (!DecodeNext(utf8, &i, &cp)) {
      cp = 0xFFFD;
      ++i;
    }
    out.push_back(cp);
  }
  return out;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+00E9 gives C3 A9: its top bits 0x03 go into the lead byte, its low six bits 0x29 into the
    // continuation byte.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char32_t Cp1252CodePoint(unsigned char byte) {
  return byte < 0x80 ? char32_t(byte) : char32_t(kCp1252High[byte - 0x80]);
}

namespace {

std::string FromSingleByte(const std::string& bytes, const char16_t (&high)[128]) {
  std::string out;
  out.reserve(bytes.size());
  // The loop variable must be unsigned: as a signed char, 0xE9 would be negative, pass the test
  // for ASCII and never reach the table.
  for (unsigned char b : bytes) AppendUtf8(out, b < 0x80 ? char32_t(b) : char32_t(high[b - 0x80]));
  return out;
}

std::string ToSingleByte(const std::string& utf8, const char16_t (&high)[128]) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t cp : DecodeUtf8(utf8)) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    // The '?' stays when the scan finds nothing, which also covers malformed input, since U+FFFD
    // is in neither table.
    char byte = '?';
    for (int i = 0; i < 128; ++i) {
      if (high[i] == cp) {
        byte = static_cast<char>(0x80 + i);
        break;
      }
    }
    out.push_back(byte);
  }
  return out;
}

}  // namespace

// `*at` must be below the text's size on entry, because the lead byte is read before any length is
// checked.
bool DecodeNext(std::string_view utf8, std::size_t* at, char32_t* code_point) {
  const std::size_t i = *at;
  const unsigned char lead = static_cast<unsigned char>(utf8[i]);
  std::size_t length;
  char32_t cp;
  if (lead < 0x80) {
    *code_point = lead;
    *at = i + 1;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07u;
  } else {
    // Stray continuation bytes 80 to BF land here, as do C0 and C1, which could only start
    // overlong forms, and F5 to FF, which start nothing up to U+10FFFF.
    return false;
  }
  // Must come before the loop, which would otherwise read past the end when a sequence is cut
  // short.
  if (i + length > utf8.size()) return false;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    cp = cp << 6 | (next & 0x3Fu);
  }
  // A two-byte sequence needs no overlong test, as its smallest lead C2 already gives 0x80. E0 80
  // 80 is refused here because it yields 0, and F4 90 80 80 because it yields 0x110000.
  if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return false;
  }
  *code_point = cp;
  *at = i + length;
  return true;
}

bool IsWellFormedUtf8(std::string_view text) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();)
    if (!DecodeNext(text, &i, &cp)) return false;
  return true;
}

std::string Utf8ToCp1252(const std::string& utf8) { return ToSingleByte(utf8, kCp1252High); }
std::string Cp1252ToUtf8(const std::string& bytes) { return FromSingleByte(bytes, kCp1252High); }
std::string Cp850ToUtf8(const std::string& bytes) { return FromSingleByte(bytes, kCp850High); }
std::string Utf8ToCp850(const std::string& utf8) { return ToSingleByte(utf8, kCp850High); }

std::u16string Utf8ToUtf16(const std::string& utf8) {
  std::u16string out;
  for (char32_t cp : DecodeUtf8(utf8)) {
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give
      // DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16) {
  std::string out;
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] < 0xE000) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra step of `i` then passes the
      // low half, which would otherwise be read again as a unit of its own.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf8ToUtf16Bytes(const std::string& utf8, bool big_endian) {
  std::string out;
  // U+00E9 comes out as E9 00 in little-endian order and as 00 E9 in big-endian order.
  for (char16_t unit : Utf8ToUtf16(utf8)) {
    char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    out.push_back(big_endian ? hi : lo);
    out.push_back(big_endian ? lo : hi);
  }
  return out;
}

std::string Utf16BytesToUtf8(const std::string& bytes, bool big_endian) {
  std::u16string units;
  // Testing `i + 1` against the size also suits empty input, where the size minus one would wrap
  // round to a huge unsigned value.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Without the casts a byte such as E9 could be sign-extended and spill ones into the other
    // half of the unit.
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(big_endian ? (a << 8 | b) : (b << 8 | a)));
  }
  return Utf16ToUtf8(units);
}

}  // namespace updater::codec
