/*
 * Pins down how the arguments of a child program become one command line string. A CommandArgument
 * keeps its own text and an optional prefix, and Written applies the quoting rule chosen by the
 * factory that made it. Flatten then joins the written forms in order, so quoting is decided
 * before joining.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace updater {
namespace {

TEST(CommandLine, EachArgumentIsWrittenByItsRuleAndNothingIsEscaped) {
  struct Case {
    // Names the case in a failed expectation, since the loop reports one line for the whole table.
    const char* what;
    CommandArgument argument;
    const char* written;
  } cases[] = {
      {"always quoted", CommandArgument::Quoted(R"(C:\Dados\BANCO.FDB)"), R"("C:\Dados\BANCO.FDB")"},
      {"always quoted, empty", CommandArgument::Quoted(""), R"("")"},
      {"path without a blank", CommandArgument::Path(R"(C:\Migracao\__temp.dat)"),
       R"(C:\Migracao\__temp.dat)"},
      {"path with a blank", CommandArgument::Path(R"(C:\Program Files\M\__temp.dat)"),
       R"("C:\Program Files\M\__temp.dat")"},
      {"path with a tab", CommandArgument::Path("C:\\a\tb.sql"), "\"C:\\a\tb.sql\""},
      {"word", CommandArgument::Word("employee"), "employee"},
      {"word with a blank stays as it is", CommandArgument::Word("a b"), "a b"},
      {"endpoint and database", CommandArgument::Prefixed("127.0.0.1/3052:", R"(C:\Dados\B.FDB)"),
       R"(127.0.0.1/3052:"C:\Dados\B.FDB")"},
      {"a backslash before the closing quote is not doubled", CommandArgument::Quoted(R"(C:\)"),
       R"("C:\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.argument.Written(), c.written) << c.what;
}

TEST(CommandLine, AnArgumentGivesBackItsOwnTextAndPrefix) {
  const CommandArgument database = CommandArgument::Prefixed("127.0.0.1/3052:", R"(C:\D\B.FDB)");
  EXPECT_EQ(database.Text(), R"(C:\D\B.FDB)");
  EXPECT_EQ(database.Prefix(), "127.0.0.1/3052:");
  for (const CommandArgument& argument :
       {CommandArgument::Quoted("C:\\a b"), CommandArgument::Path("C:\\a b"),
        CommandArgument::Word("C:\\a b")}) {
    EXPECT_EQ(argument.Text(), "C:\\a b") << argument.Written();
    EXPECT_EQ(argument.Prefix(), "") << argument.Written();
  }
}

TEST(CommandLine, FlattenJoinsTheWrittenArgumentsWithOneBlank) {
  EXPECT_EQ(Flatten({}), "");
  // An empty Word still takes its place, so two blanks in a row stand between -b and s.sql.
  EXPECT_EQ(Flatten({CommandArgument::Quoted(R"(C:\K\gbak.exe)"), CommandArgument::Word("-b"),
                     CommandArgument::Word(""), CommandArgument::Path("s.sql")}),
            R"("C:\K\gbak.exe" -b  s.sql)");
}

}  // namespace
}  // namespace updater
