#include "firebird/progress_title.h"

#include <gtest/gtest.h>

namespace updater {
namespace {

TEST(ProgressTitle, TextOfTheTitle) {
  struct Case {
    const char* version;
    std::size_t step, steps;
    const char* text;
    std::uint64_t elapsed_ms;
    const char* expected;
  } cases[] = {
      {"1.2.3.4", 1, 4, "", 0, "Updater 1.2.3.4 - passo 1 de 4 - 00:00:00"},
      {"1.2.3.4", 2, 4, "****** PROCESSANDO ******", 999,
       "Updater 1.2.3.4 - passo 2 de 4 - ****** PROCESSANDO ****** - 00:00:00"},
      {"1.0.0.0", 17, 58, "Efetuando Backup", 3723000,
       "Updater 1.0.0.0 - passo 17 de 58 - Efetuando Backup - 01:02:03"},
      {"1.0.0.0", 51, 54, "Efetuando restore na versão 3", 100 * 3600000ull + 5000,
       "Updater 1.0.0.0 - passo 51 de 54 - Efetuando restore na versão 3 - 100:00:05"},
      {"", 42, 58, "Instalando o Firebird 3", 59999,
       "Updater - passo 42 de 58 - Instalando o Firebird 3 - 00:00:59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressTitleText(c.version, c.step, c.steps, c.text, c.elapsed_ms), c.expected);
  }
}

}  // namespace
}  // namespace updater
