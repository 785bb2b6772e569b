/*
 * Checks how settings are read out of the text of firebird.conf and databases.conf, and what is
 * decided from them. Parse and AliasBlock turn text into ConfSettings, whose Get gives a state
 * beside the value; SysdbaUserManagers takes such settings to choose the SYSDBA statements, and
 * JudgeLegacyClientFit takes both texts and gives a level with a sentence for the user. The
 * difference between Absent and NotRead runs through it all: an absent setting means the server's
 * default, while one that is not read must not be relied on. The inputs are string literals, so no
 * host or file is involved.
 */
#include "firebird/firebird_conf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firebird/legacy_client_fit.h"
#include "firebird/login_plugins.h"

namespace updater {
namespace {

using State = ConfSetting::State;

// Names match in any letter case and the first live line wins. Here the first line is a comment,
// so "authserver = Srp, Legacy_Auth" is kept and the AuthServer line after it is ignored. The
// trailing # text, the CR and the quotes around 3053 do not belong to the values.
TEST(FirebirdConf, ReadsSettingsAsTheServerDoes) {
  const ConfSettings conf = ConfSettings::Parse(
      "# AuthServer = Legacy_Auth   (a comment)\r\n"
      "authserver = Srp, Legacy_Auth  # the first one wins\r\n"
      "AuthServer = Legacy_Auth\r\n"
      "  WIRECRYPT=Disabled\r\n"
      "SecurityDatabase = $(dir_secDb)/security3.fdb\r\n"
      "RemoteServicePort = \"3053\"\r\n");
  // A NotRead setting still carries its raw text in value, as the SecurityDatabase row shows, so
  // callers must look at state before they use value.
  struct Case {
    const char* name;
    State state;
    std::string value;
  } cases[] = {
      {"AuthServer", State::Read, "Srp, Legacy_Auth"},
      {"WireCrypt", State::Read, "Disabled"},
      {"SecurityDatabase", State::NotRead, "$(dir_secDb)/security3.fdb"},  // a macro
      {"RemoteServicePort", State::Read, "3053"},
      {"UserManager", State::Absent, ""},
  };
  for (const Case& c : cases) {
    const ConfSetting setting = conf.Get(c.name);
    EXPECT_EQ(setting.state, c.state) << c.name;
    EXPECT_EQ(setting.value, c.value) << c.name;
  }
}

// The first setting wins, so an included file could already have set whatever stands below the
// include or is not in the text at all. Hence UserManager is NotRead here and not Absent, while
// WireCrypt, set above the include, stays Read.
TEST(FirebirdConf, ASettingAfterAnIncludeOrMissingBesideOneIsNotRead) {
  const ConfSettings conf =
      ConfSettings::Parse("WireCrypt = Enabled\ninclude $(root)/site.conf\nAuthServer = Srp\n");
  EXPECT_EQ(conf.Get("WireCrypt").state, State::Read);
  EXPECT_EQ(conf.Get("AuthServer").state, State::NotRead);
  EXPECT_EQ(conf.Get("UserManager").state, State::NotRead);
}

// Separators next to each other count as one, so neither "; " nor a double blank gives an empty
// name. The order of the list is kept, and the SYSDBA statements below come out in that order.
TEST(FirebirdConf, PluginListsSplitAtCommasSemicolonsAndBlanks) {
  EXPECT_EQ(PluginList("Legacy_Auth,Srp; Win_Sspi  Srp256"),
            (std::vector<std::string>{"Legacy_Auth", "Srp", "Win_Sspi", "Srp256"}));
  EXPECT_TRUE(PluginList(" ,; ").empty());
}

// The alias is looked up by its value, not its name, and blank lines may stand between it and its
// block. The employee block comes first and sets the same key to another value, so taking the
// wrong block would give "employee" instead of "BANCO".
TEST(FirebirdConf, FindsTheBlockOfTheAliasThatHoldsThePlaceholder) {
  const std::string text =
      "employee = $(root)/examples/empbuild/employee.fdb\n"
      "{\n  SecurityDatabase = employee\n}\n"
      "BANCO = ###DATABASENAME###   # the migrated database\n"
      "\n"
      "{\n  securitydatabase = BANCO\n}\n";
  const ConfSettings block = ConfSettings::AliasBlock(text, "###DATABASENAME###");
  EXPECT_TRUE(block.found());
  EXPECT_EQ(block.alias(), "BANCO");
  EXPECT_EQ(block.Get("SecurityDatabase").value, "BANCO");

  // found() speaks of the alias line and not of a block: BANCO is found although it has none.
  const ConfSettings bare = ConfSettings::AliasBlock("BANCO = ###DATABASENAME###\nX = y\n{\nA = b\n}\n",
                                                     "###DATABASENAME###");
  EXPECT_TRUE(bare.found());
  EXPECT_EQ(bare.Get("A").state, State::Absent);  // the block is X's
  // The name BANCO alone is not enough; without the placeholder as its value nothing is found.
  EXPECT_FALSE(ConfSettings::AliasBlock("BANCO = C:\\x.fdb\n", "###DATABASENAME###").found());
  // A block on one line, and one on the alias's own line.
  for (const char* one_line : {"BANCO = ###DATABASENAME###\r\n{ SecurityDatabase = BANCO }\r\n",
                               "BANCO = ###DATABASENAME### { SecurityDatabase = BANCO }\n"}) {
    // The value has to end before the blank and the closing brace, and the alias's own value
    // before the opening one.
    EXPECT_EQ(ConfSettings::AliasBlock(one_line, "###DATABASENAME###").Get("SecurityDatabase").value,
              "BANCO")
        << one_line;
  }
}

// Srp and Srp256 share the user manager Srp, so "Legacy_Auth;Srp256 Srp" gives two statements and
// not three. The plain "create user" is the fallback when AuthServer is absent, cannot be read or
// names no plugin with a known manager, and it also serves Srp alone. "Srp, Win_Sspi" still gets
// the USING PLUGIN form although one manager is left.
TEST(SysdbaStatements, OneForEachUserManagerOfTheAcceptedLoginPlugins) {
  struct Case {
    const char* conf;
    std::string statements;
  } cases[] = {
      {"AuthServer = Srp\n", "create user SYSDBA password 'pw';"},
      {"", "create user SYSDBA password 'pw';"},  // the default, Srp
      {"AuthServer = Srp, Legacy_Auth\n",
       "CREATE OR ALTER USER SYSDBA PASSWORD 'pw' USING PLUGIN Srp;\r\n"
       "CREATE OR ALTER USER SYSDBA PASSWORD 'pw' USING PLUGIN Legacy_UserManager;"},
      {"AuthServer = Legacy_Auth;Srp256 Srp\n",
       "CREATE OR ALTER USER SYSDBA PASSWORD 'pw' USING PLUGIN Legacy_UserManager;\r\n"
       "CREATE OR ALTER USER SYSDBA PASSWORD 'pw' USING PLUGIN Srp;"},
      // Windows' own login keeps no users.
      {"AuthServer = Srp, Win_Sspi\n",
       "CREATE OR ALTER USER SYSDBA PASSWORD 'pw' USING PLUGIN Srp;"},
      {"AuthServer = Win_Sspi, Custom_Auth\n", "create user SYSDBA password 'pw';"},
      {"include other.conf\nAuthServer = Srp, Legacy_Auth\n", "create user SYSDBA password 'pw';"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SysdbaStatements("pw", SysdbaUserManagers(ConfSettings::Parse(c.conf))), c.statements)
        << c.conf;
  }
  // A quote in the password is doubled, or it would end the SQL string early.
  EXPECT_EQ(SysdbaStatements("it's", {"Srp"}),
            "CREATE OR ALTER USER SYSDBA PASSWORD 'it''s' USING PLUGIN Srp;");
}

// The 2.1 client fits when Legacy_Auth is accepted, Legacy_UserManager is listed, WireCrypt is not
// Required and the alias uses the shared security database. The rows after the defaults each break
// this: WireCrypt Required, no Legacy_Auth, an include above everything that leaves the settings
// NotRead, and no alias with the placeholder. Fails is kept apart from DoesNotFit because there
// the creation of the users itself would break.
TEST(LegacyClientFit, TheTemplatesLetThe21ClientInOnlyWithTheLegacyLoginAndSharedUsers) {
  using Level = LegacyClientFit::Level;
  const std::string fitting =
      "AuthServer = Legacy_Auth, Srp\nUserManager = Legacy_UserManager, Srp\nWireCrypt = Enabled\n";
  const std::string shared = "BANCO = ###DATABASENAME###\n";
  const std::string own = "BANCO = ###DATABASENAME###\n{\n  SecurityDatabase = BANCO\n}\n";
  struct Case {
    std::string firebird_conf, databases_conf;
    Level level;
    // Left empty in the rows that check the level alone.
    std::string sentence;
  } cases[] = {
      {fitting, shared, Level::Fits,
       "Um cliente do Firebird 2.1 poderá entrar pela porta 3053 (AuthServer = Legacy_Auth, Srp; "
       "UserManager = Legacy_UserManager, Srp; WireCrypt = Enabled; o banco BANCO usa o banco de "
       "segurança compartilhado)."},
      // Firebird 3's defaults, as the kit ships them.
      {"# nothing set\n", own, Level::DoesNotFit,
       "Um cliente do Firebird 2.1 não entraria pela porta 3053 com os modelos (AuthServer "
       "ausente (Srp); UserManager ausente (Srp); WireCrypt ausente (Required); o banco BANCO é o "
       "seu próprio banco de segurança): aplicativos que ainda usam o fbclient 2.1 não "
       "conseguiriam conectar."},
      {"AuthServer = Legacy_Auth, Srp\nUserManager = Legacy_UserManager\nWireCrypt = Required\n",
       shared, Level::DoesNotFit, ""},
      {"AuthServer = Srp\nUserManager = Legacy_UserManager, Srp\nWireCrypt = Disabled\n", shared,
       Level::DoesNotFit, ""},
      {"include site.conf\n" + fitting, shared, Level::DoesNotFit, ""},
      {fitting, "X = y\n", Level::DoesNotFit, ""},
      // The legacy user manager cannot keep users in the database itself: the night would fail.
      {fitting, own, Level::Fails,
       "O databases.conf modelo faz do banco BANCO o seu próprio banco de segurança e o "
       "firebird.conf modelo começa UserManager por Legacy_UserManager: a criação do SYSDBA e "
       "dos usuários falharia (table PLG$VIEW_USERS is not defined). Deixe esse alias no banco "
       "de segurança compartilhado do Firebird 3."},
  };
  for (const Case& c : cases) {
    const LegacyClientFit fit = JudgeLegacyClientFit(c.firebird_conf, c.databases_conf);
    EXPECT_EQ(fit.level, c.level) << c.firebird_conf << c.databases_conf;
    if (!c.sentence.empty()) {
      EXPECT_EQ(fit.sentence, c.sentence);
    }
  }
}

}  // namespace
}  // namespace updater
