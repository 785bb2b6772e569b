#pragma once

// Conversions between the program's UTF-8 texts and the byte encodings of the files and tools
// it deals with: UTF-16, and the code pages of a Portuguese Windows, ANSI 1252 and the OEM code
// page 850 in which console programs write. The tables are the program's own so that the bytes
// of every file it writes can be tested natively; the system's own ANSI code page, whatever it
// is, comes from the host (Host::Utf8ToAnsi).

#include <cstddef>
#include <string>
#include <string_view>

namespace updater::codec {

/// Reads the UTF-8 sequence at `*at` into `*code_point` and moves `*at` past it; false, with
/// nothing moved, where no well-formed sequence starts (a stray or missing continuation byte,
/// an overlong form, a surrogate, anything past U+10FFFF). Every decoding of the program goes
/// through here: an overlong "." or "/" must never pass for the character itself.
bool DecodeNext(std::string_view utf8, std::size_t* at, char32_t* code_point);
/// Whether the whole text is well-formed UTF-8.
bool IsWellFormedUtf8(std::string_view text);
/// Appends the UTF-8 form of `code_point` to `out`.
void AppendUtf8(std::string& out, char32_t code_point);
/// The character of byte `byte` in code page 1252; the five unassigned bytes stand for
/// themselves, as in Windows' own conversion.
char32_t Cp1252CodePoint(unsigned char byte);

/// In the conversions below, a byte that starts no well-formed sequence counts as U+FFFD.

/// UTF-8 to code page 1252; a character that 1252 cannot hold becomes '?'.
std::string Utf8ToCp1252(const std::string& utf8);
std::string Cp1252ToUtf8(const std::string& bytes);
std::string Cp850ToUtf8(const std::string& bytes);
/// UTF-8 to code page 850; a character that 850 cannot hold becomes '?'.
std::string Utf8ToCp850(const std::string& utf8);

std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);
/// UTF-16 code units as little- or big-endian bytes, and back (an odd last byte is dropped).
std::string Utf8ToUtf16Bytes(const std::string& utf8, bool big_endian);
std::string Utf16BytesToUtf8(const std::string& bytes, bool big_endian);

}  // namespace updater::codec
