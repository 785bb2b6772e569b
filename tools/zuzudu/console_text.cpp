#include "console_text.h"

#include <utility>

namespace zuzudu {
namespace {

// Code points of Portuguese letters and their code page 850 bytes.
constexpr std::pair<char32_t, unsigned char> kCodePage850[] = {
    {U'á', 0xA0}, {U'à', 0x85}, {U'â', 0x83}, {U'ã', 0xC6}, {U'é', 0x82}, {U'ê', 0x88},
    {U'í', 0xA1}, {U'ó', 0xA2}, {U'ô', 0x93}, {U'õ', 0xE4}, {U'ú', 0xA3}, {U'ü', 0x81},
    {U'ç', 0x87}, {U'Á', 0xB5}, {U'À', 0xB7}, {U'Â', 0xB6}, {U'Ã', 0xC7}, {U'É', 0x90},
    {U'Ê', 0xD2}, {U'Í', 0xD6}, {U'Ó', 0xE0}, {U'Ô', 0xE2}, {U'Õ', 0xE5}, {U'Ú', 0xE9},
    {U'Ç', 0x80},
};

/// The length of the UTF-8 sequence that starts with `lead`, or 0 if no sequence starts so.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string ToCodePage850(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    size_t length = SequenceLength(lead);
    bool valid = length != 0 && i + length <= utf8.size();
    char32_t code_point = lead & (0x7F >> length);
    for (size_t k = 1; valid && k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    char byte = '?';
    if (valid)
      for (const auto& [letter, oem] : kCodePage850)
        if (letter == code_point) byte = static_cast<char>(oem);
    out += byte;
    i += valid ? length : 1;
  }
  return out;
}

std::string ConsoleText(std::string_view utf8) {
#ifdef _WIN32
  return ToCodePage850(utf8);
#else
  return std::string(utf8);
#endif
}

}  // namespace zuzudu
