/*
 * Converts messages through the updater's codec; whether ConsoleText does so is settled at compile
 * time.
 */
#include "console_text.h"

#include "text/text_codec.h"

namespace zuzudu {
std::string ToCodePage850(std::string_view utf8) {
  return updater::codec::Utf8ToCp850(std::string(utf8));
}

std::string ConsoleText(std::string_view utf8) {
#ifdef _WIN32
  return ToCodePage850(utf8);
#else
  return std::string(utf8);
#endif
}

}  // namespace zuzudu
