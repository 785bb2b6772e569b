#pragma once

// isql's answers to the program's looks at the database ("isql.exe" -q -m -nodbtriggers -i
// {script}), as isql would answer their script, each part given the started isql and the
// script's bytes: the survey (a script that asks for VERIF_BANCO) by `site`, without it by the
// row of a database that opened and has no other connection (kDatabaseOpened); the texts (the
// whole look at them, or the part of the site's look after its VERIF_TEXTOS row) by `texts`,
// without it as a database without a text to look at would answer: the end row alone
// (kTextLookEnd). The look at the roles' privileges (a script that asks for PRIV_OBJETOS) is
// answered by `privileges`, without it as a database whose roles hold every privilege the look
// asks for would answer (kRolePrivilegesHeld).

#include <functional>
#include <string>

namespace updater::testing {

struct FakeChild;
struct StartedTool;

struct FakeLooks {
  using Answer = std::function<std::string(const StartedTool& isql, const std::string& script)>;
  Answer site;
  Answer texts;
  Answer privileges;
  static constexpr const char kRolePrivilegesHeld[] =
      "\r\nPRIV_OBJETOS                    12                     3 \r\n\r\n\r\nPRIV_FIM \r\n\r\n";
  static constexpr const char kDatabaseOpened[] =
      "\r\nMARCA                           VERIF_BANCO\r\n"
      "PAGINA                          8192\r\nODS                             11\r\n"
      "ODS_MENOR                       1\r\n\r\n";
  static constexpr const char kTextLookEnd[] = "\r\nM                               E\r\n"
                                               "B                               <null>\r\n\r\n";

  /// Whether `tool` is the isql of a look.
  static bool Answers(const StartedTool& tool);
  /// What that isql prints for `script` (its bytes; "" when there is no file).
  FakeChild Run(const StartedTool& isql, const std::string& script) const;
};

}  // namespace updater::testing
