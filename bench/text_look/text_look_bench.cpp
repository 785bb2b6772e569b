// Feeds the reader of the look at the texts with isql's answer for one UNICODE_FSS column of
// VALUES values, made on the fly in the chunks of at most 255 bytes that the runner hands it,
// and prints what it read. Run with two sizes: its peak memory must not grow with the values.
//
//   text_look_bench VALUES

#include <cstdio>
#include <cstdlib>
#include <string>

#include "firebird/text_look.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

std::string Row(char marker, const std::string& bytes) {
  return std::string("\r\nM                               ") + marker +
         "\r\nB                               " + Hex(bytes) + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const long values = argc > 1 ? std::atol(argv[1]) : 1000000;
  updater::TextLookReader reader;
  std::string pending;
  std::uint64_t bytes = 0;
  const auto give = [&](const std::string& text, bool last = false) {
    pending += text;
    bytes += text.size();
    while (pending.size() >= 255 || (last && !pending.empty())) {
      const std::size_t size = pending.size() < 255 ? pending.size() : 255;
      reader.Feed(std::string_view(pending).substr(0, size));
      pending.erase(0, size);
    }
  };
  give(Row('T', "PACIENTE") + Row('C', "OBSERVACAO"));
  for (long i = 0; i < values; ++i)
    give(Row('V', i % 3 ? "Observa\xC3\xA7\xC3\xA3o " + std::to_string(i) : "plain " + std::to_string(i)));
  give("\r\nM                               E\r\nB                               <null>\r\n\r\n", true);
  const updater::TextLook look = reader.Finish();
  if (!look.complete || look.columns.size() != 1 ||
      look.columns[0].values != static_cast<std::uint64_t>(values)) {
    std::fprintf(stderr, "the reader did not read every value\n");
    return 1;
  }
  std::printf("%ld values, %llu bytes of answer, %llu UTF-8, digest %016llx\n", values,
              static_cast<unsigned long long>(bytes),
              static_cast<unsigned long long>(look.columns[0].utf8),
              static_cast<unsigned long long>(look.columns[0].sum_as_is));
  return 0;
}
