/*
 * Sorts a text's bytes by encoding, works out what a restore would turn them into, and hashes them
 * so that both sides can be compared without keeping the text. The functions share no state, and
 * conversion and classification use one list of undefined bytes.
 */
#include "firebird/text_bytes.h"

#include "text/text_codec.h"

namespace updater {
namespace {

bool UndefinedInWin1252(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

}  // namespace

TextKind KindOf(std::string_view bytes) {
  bool high = false;
  for (unsigned char byte : bytes) high = high || byte > 0x7F;
  if (!high) return TextKind::Ascii;
  // Must come before the code page test: the bytes C3 A7 are "ç" in UTF-8 but also two valid
  // WIN1252 characters.
  if (codec::IsWellFormedUtf8(bytes)) return TextKind::Utf8;
  for (unsigned char byte : bytes)
    if (UndefinedInWin1252(byte)) return TextKind::Unconvertible;
  return TextKind::CodePage;
}

bool HoldsWin1252Punctuation(std::string_view bytes) {
  for (unsigned char byte : bytes)
    if (byte >= 0x80 && byte <= 0x9F) return true;
  return false;
}

const char* SwitchValue(RestoreCharset charset) {
  switch (charset) {
    case RestoreCharset::Iso8859_1: return "ISO8859_1";
    case RestoreCharset::Win1252: return "WIN1252";
    case RestoreCharset::None: break;
  }
  return "";
}

std::string ConvertedBy(RestoreCharset charset, std::string_view bytes) {
  if (charset == RestoreCharset::None) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char byte : bytes) {
    // Enough for ISO8859_1 and for ASCII: E7 becomes U+00E7, written as C3 A7.
    char32_t character = byte;
    if (charset == RestoreCharset::Win1252 && byte >= 0x80) {
      character = UndefinedInWin1252(byte) ? U'\0' : codec::Cp1252CodePoint(byte);
    }
    codec::AppendUtf8(out, character);
  }
  return out;
}

std::uint64_t TextHash(std::string_view bytes) {
  return TextHashMore(0xcbf29ce484222325ULL, bytes);
}

std::uint64_t TextHashMore(std::uint64_t hash, std::string_view more) {
  // Unsigned, since a sign-extended byte above 0x7F would flip the hash's upper bits too.
  for (unsigned char byte : more) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string Displayable(std::string_view bytes) {
  if (codec::IsWellFormedUtf8(bytes)) return std::string(bytes);
  return codec::Cp1252ToUtf8(std::string(bytes));
}

}  // namespace updater
