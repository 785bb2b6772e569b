/*
 * Checks how SplitCommandLine cuts one command line into arguments, from a table of inputs and
 * expected lists. Outside quotes, blanks and control characters separate; quotes only switch that
 * off and on and are dropped from the result.
 */
#include "host/command_line_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater {
namespace {

// A backslash has no effect on a following quote. In "C:\Dados\" fb3.zip the second quote closes
// the stretch, so the argument keeps its final backslash and fb3.zip stands alone. With no blank
// after the closing quote, as in "Z:\site\"BANCO.FDB, the text simply continues the same argument.
TEST(SplitCommandLine, SeparatesAtBlanksAndControlCharactersAndDropsTheQuotes) {
  struct Case {
    const char* name;
    std::string command_line;
    std::vector<std::string> args;  // the program name first
  };
  // The split literals keep a hex escape from swallowing a following letter such as b or c.
  // Accented letters are bytes above 7F, which a signed char holds as negative numbers, so a plain
  // "not above blank" comparison would cut there. Empty quotes give an empty argument, an empty
  // line gives none.
  const Case cases[] = {
      {"program alone", "Updater.exe", {"Updater.exe"}},
      {"quoted program with blanks", "\"C:\\Program Files\\Kit\\Updater.exe\" 4",
       {"C:\\Program Files\\Kit\\Updater.exe", "4"}},
      {"blanks and tabs", "  Updater.exe \t BANCO.FDB\tfb3.zip  ",
       {"Updater.exe", "BANCO.FDB", "fb3.zip"}},
      {"vertical tab", "Updater.exe BANCO.FDB\vfb3.zip", {"Updater.exe", "BANCO.FDB", "fb3.zip"}},
      {"other control characters", "Updater.exe a\x01" "b\x1f" "c\rd\ne",
       {"Updater.exe", "a", "b", "c", "d", "e"}},
      {"quoted blanks", "Updater.exe \"C:\\Meus Dados\\BANCO.FDB\" fb3.zip",
       {"Updater.exe", "C:\\Meus Dados\\BANCO.FDB", "fb3.zip"}},
      {"quotes in the middle", "Updater.exe C:\\\"Meus Dados\"\\BANCO.FDB",
       {"Updater.exe", "C:\\Meus Dados\\BANCO.FDB"}},
      {"two stretches side by side", "Updater.exe \"BAN\"\"CO.FDB\"", {"Updater.exe", "BANCO.FDB"}},
      {"backslash before a quote", "Updater.exe \"Z:\\site\\\"BANCO.FDB",
       {"Updater.exe", "Z:\\site\\BANCO.FDB"}},
      {"trailing backslash then the next argument", "Updater.exe \"C:\\Dados\\\" fb3.zip",
       {"Updater.exe", "C:\\Dados\\", "fb3.zip"}},
      {"empty quotes keep their place", "Updater.exe \"\" fb3.zip", {"Updater.exe", "", "fb3.zip"}},
      {"blanks inside quotes stay for the trim", "Updater.exe \" FIREBIRD \"",
       {"Updater.exe", " FIREBIRD "}},
      {"unclosed quote runs to the end", "Updater.exe \"C:\\Meus Dados\\BANCO.FDB",
       {"Updater.exe", "C:\\Meus Dados\\BANCO.FDB"}},
      {"accented letters are not separators", "Updater.exe C:\\Dados\\Migração.FDB",
       {"Updater.exe", "C:\\Dados\\Migração.FDB"}},
      {"nothing at all", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.command_line), c.args) << c.name;
}

}  // namespace
}  // namespace updater
