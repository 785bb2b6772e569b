#pragma once

// What the bytes of one text of the database are, and what Firebird 3's restore makes of them.
//
// Firebird 2.1 stores the bytes a client sent. Texts written through a connection with a
// character set are UTF-8; those written through connections with the character set NONE or
// UNICODE_FSS, or made on Firebird 2.0 and older, hold the bytes of whatever code page that
// client used. gbak's -fix_fss_data and -fix_fss_metadata read a class of texts as the code
// page they name and convert it to UTF-8: right for the second kind, and a double encoding of
// the first ("ação" comes back "aÃ§Ã£o").

#include <cstdint>
#include <string>
#include <string_view>

namespace updater {

enum class TextKind {
  Ascii,          // no byte above 0x7F: every conversion keeps it
  Utf8,           // well-formed UTF-8 with accents: right as it is
  CodePage,       // not UTF-8: the client's code page, which the restore must convert
  Unconvertible,  // not UTF-8, and holds a byte that WIN1252 leaves undefined
};

TextKind KindOf(std::string_view bytes);
/// Whether the text holds a byte from 0x80 to 0x9F, which ISO8859_1 reads as control
/// characters and WIN1252 as the punctuation that Office types (“ ” – … €).
bool HoldsWin1252Punctuation(std::string_view bytes);

/// What step 51's restore does with one class of texts: converts them from the code page a
/// switch names, or (None) keeps their bytes because its switch is left out.
enum class RestoreCharset { None, Iso8859_1, Win1252 };

/// The value of the restore's switch ("ISO8859_1", "WIN1252"); "" for None.
const char* SwitchValue(RestoreCharset charset);

/// The bytes Firebird 3 stores for `bytes` read as `charset`, with the tables it uses: ISO8859_1
/// maps every byte to the character of its number, WIN1252 maps its five undefined bytes (0x81,
/// 0x8D, 0x8F, 0x90, 0x9D) to U+0000. None gives the bytes unchanged.
std::string ConvertedBy(RestoreCharset charset, std::string_view bytes);

/// The hash of a text's bytes (64-bit FNV-1a) that the order-free digests add up.
std::uint64_t TextHash(std::string_view bytes);
/// The same hash taken piece by piece, for a text too long to keep:
/// TextHashMore(TextHash(a), b) == TextHash(a + b).
std::uint64_t TextHashMore(std::uint64_t hash_so_far, std::string_view more);

/// A text as it can be shown: the bytes when they are UTF-8, otherwise read as code page 1252.
std::string Displayable(std::string_view bytes);

}  // namespace updater
