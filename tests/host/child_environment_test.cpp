#include "host/child_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater {
namespace {

using Entries = std::vector<std::string>;

TEST(ChildEnvironment, ChangesAreMadeWithoutLetterCaseAndTheRestIsKept) {
  struct Case {
    const char* what;
    Entries inherited;
    EnvironmentChanges changes;
    Entries child;
  };
  const Entries site = {"=C:=C:\\Kit", "ISC_PASSWORD=segredo", "isc_user=SYSDBA",
                        "Path=C:\\Windows", "FIREBIRD=C:\\Program Files\\Firebird\\Firebird_2_1"};
  const std::vector<Case> cases = {
      {"no change",
       site,
       {},
       {"=C:=C:\\Kit", "FIREBIRD=C:\\Program Files\\Firebird\\Firebird_2_1", "ISC_PASSWORD=segredo",
        "isc_user=SYSDBA", "Path=C:\\Windows"}},
      {"the kit's tools",
       site,
       {{{"FIREBIRD", "D:\\Ensaio\\Firebird_3_0"}}, {"ISC_USER", "isc_password"}},
       {"=C:=C:\\Kit", "FIREBIRD=D:\\Ensaio\\Firebird_3_0", "Path=C:\\Windows"}},
      {"a name set in another letter case replaces the inherited one",
       {"Path=C:\\Windows"},
       {{{"PATH", "D:\\bin"}}, {}},
       {"PATH=D:\\bin"}},
      {"a name both set and removed is set", {}, {{{"A", "1"}}, {"a"}}, {"A=1"}},
      {"the last value given wins", {}, {{{"A", "1"}, {"a", "2"}}, {}}, {"a=2"}},
      {"removing a name that is not there", {"B=2"}, {{}, {"C"}}, {"B=2"}},
      {"a value may hold an equals sign", {}, {{{"X", "a=b"}}, {}}, {"X=a=b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChildEnvironment(c.inherited, c.changes), c.child) << c.what;
}

TEST(ChildEnvironment, NamesSortAsUpperCaseInTheOrderOfTheirCodes) {
  // Upper-cased, "_" (5F) comes after every letter and "=" (3D) before them; "é" (C3 A9 in
  // UTF-8) after every ASCII character.
  const Entries inherited = {"b_x=3", "Bz=2", "a=1", "éc=6", "=D:=D:\\", "A_=4", "1=5"};
  EXPECT_EQ(ChildEnvironment(inherited, {{{"c", "7"}}, {}}),
            (Entries{"1=5", "=D:=D:\\", "a=1", "A_=4", "Bz=2", "b_x=3", "c=7", "éc=6"}));
}

}  // namespace
}  // namespace updater
