#include "console_text.h"

#ifdef _WIN32
#include <cstdint>
#include <utility>
#endif

namespace zuzudu {

#ifdef _WIN32
namespace {

// Code points of Portuguese letters and their code page 850 bytes.
constexpr std::pair<char32_t, unsigned char> kCodePage850[] = {
    {U'á', 0xA0}, {U'à', 0x85}, {U'â', 0x83}, {U'ã', 0xC6}, {U'é', 0x82}, {U'ê', 0x88},
    {U'í', 0xA1}, {U'ó', 0xA2}, {U'ô', 0x93}, {U'õ', 0xE4}, {U'ú', 0xA3}, {U'ü', 0x81},
    {U'ç', 0x87}, {U'Á', 0xB5}, {U'À', 0xB7}, {U'Â', 0xB6}, {U'Ã', 0xC7}, {U'É', 0x90},
    {U'Ê', 0xD2}, {U'Í', 0xD6}, {U'Ó', 0xE0}, {U'Ô', 0xE2}, {U'Õ', 0xE5}, {U'Ú', 0xE9},
    {U'Ç', 0x80},
};

}  // namespace

std::string ConsoleText(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t code_point = lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
      code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    char byte = '?';
    for (const auto& [letter, oem] : kCodePage850)
      if (letter == code_point) byte = static_cast<char>(oem);
    out += byte;
  }
  return out;
}
#else
std::string ConsoleText(std::string_view utf8) { return std::string(utf8); }
#endif

}  // namespace zuzudu
