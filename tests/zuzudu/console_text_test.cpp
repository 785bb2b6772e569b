#include "console_text.h"

#include <gtest/gtest.h>

namespace zuzudu {
namespace {

TEST(ToCodePage850Test, WritesPortugueseLettersAsConsoleProgramsDo) {
  const std::pair<const char*, const char*> cases[] = {
      {"ZuZudu: 3 comando(s)", "ZuZudu: 3 comando(s)"},
      {"não foi possível ler", "n\xC6o foi poss\xA1vel ler"},
      {"índice SAÍDA ação Ç ô õ ú é ê á à", "\xA1ndice SA\xD6" "DA a\x87\xC6o \x80 \x93 \xE4 \xA3 \x82 \x88 \xA0 \x85"},
      {"a € b", "a ? b"},                     // not in the table
      {"caf\xE9.sql ok", "caf?.sql ok"},      // a code page 1252 byte is no UTF-8 sequence
      {"fim \xC3", "fim ?"},                  // a sequence cut off at the end
  };
  for (const auto& [utf8, oem] : cases) EXPECT_EQ(ToCodePage850(utf8), oem) << utf8;
}

}  // namespace
}  // namespace zuzudu
