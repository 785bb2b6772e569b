/*
 * Holds a text as UTF-8 lines and converts it to and from a file's bytes. Loading picks the
 * encoding from the mark, strips the mark, decodes and splits; saving joins the lines with CR LF,
 * encodes and puts the mark back. Both directions share encoding_, which loading sets, so a loaded
 * file is saved in the encoding it was read in.
 */
#include "text/text_lines.h"

#include <string_view>

#include "text/ansi_code_page.h"
#include "text/text_codec.h"

namespace updater {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The byte-order marks, as they stand at the start of a file.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

std::string_view MarkOf(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return kUtf8Mark;
    case TextEncoding::Utf16LE: return kUtf16LEMark;
    case TextEncoding::Utf16BE: return kUtf16BEMark;
    case TextEncoding::Ansi: break;
  }
  return {};
}

// The encoding the bytes' mark names; ANSI when they begin with none.
TextEncoding EncodingNamedBy(std::string_view bytes) {
  // The UTF-8 mark is tested first; no UTF-16 mark is a prefix of it.
  for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    // substr clamps to the bytes present, so input shorter than a mark compares unequal, and empty
    // input falls through to ANSI.
    if (bytes.substr(0, MarkOf(e).size()) == MarkOf(e)) return e;
  }
  return TextEncoding::Ansi;
}

std::string Decode(AnsiCodePage& ansi, const std::string& bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return bytes;
    case TextEncoding::Utf16LE: return codec::Utf16BytesToUtf8(bytes, /*big_endian=*/false);
    case TextEncoding::Utf16BE: return codec::Utf16BytesToUtf8(bytes, /*big_endian=*/true);
    case TextEncoding::Ansi: break;
  }
  return ansi.AnsiToUtf8(bytes);
}

std::string Encode(AnsiCodePage& ansi, const std::string& text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return text;
    case TextEncoding::Utf16LE: return codec::Utf8ToUtf16Bytes(text, /*big_endian=*/false);
    case TextEncoding::Utf16BE: return codec::Utf8ToUtf16Bytes(text, /*big_endian=*/true);
    case TextEncoding::Ansi: break;
  }
  return ansi.Utf8ToAnsi(text);
}

}  // namespace

void TextLines::Clear() { lines_.clear(); }

void TextLines::Add(std::string line) { lines_.push_back(std::move(line)); }

void TextLines::SetText(const std::string& text) {
  lines_.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines_.push_back(text.substr(start));
      break;
    }
    // Two breaks in a row give an empty piece here, which keeps blank lines: "a\r\n\r\nb" becomes
    // a, an empty line and b.
    lines_.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

std::string TextLines::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += kLineEnd;
  }
  return text;
}

void TextLines::LoadFromBytes(AnsiCodePage& ansi, const std::string& bytes) {
  // Must be set before the next line, which uses it both for the length of the mark to cut and for
  // the decoding.
  encoding_ = EncodingNamedBy(bytes);
  SetText(Decode(ansi, bytes.substr(MarkOf(encoding_).size()), encoding_));
}

std::string TextLines::SaveToBytes(AnsiCodePage& ansi) const {
  // The mark is already in its final bytes, so it is joined outside Encode, which would convert it
  // as if it were text.
  return std::string(MarkOf(encoding_)) + Encode(ansi, Text(), encoding_);
}

}  // namespace updater
