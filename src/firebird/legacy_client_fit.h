#pragma once

// Whether the site's templates let the applications' 2.1 client in on the night: the
// firebird.conf that option 4 installs and the block of the migrated database's alias in the
// databases.conf template, read as Firebird 3 reads them (firebird_conf.h).
//
// The 2.1 client speaks only the legacy login, without wire encryption. So it gets in when
// AuthServer accepts Legacy_Auth, WireCrypt is not Required (its default), UserManager begins with
// Legacy_UserManager (the users the run creates are then legacy ones), and the alias keeps the
// kit's shared security database: Legacy_UserManager cannot keep users in a database that is its
// own security database, and there the night's SYSDBA and CREATE USER statements would fail.

#include <string>
#include <string_view>

namespace updater {

struct LegacyClientFit {
  enum class Level { Fits, DoesNotFit, Fails };
  Level level = Level::Fits;
  std::string sentence;
};

LegacyClientFit JudgeLegacyClientFit(std::string_view firebird_conf,
                                     std::string_view databases_conf);

}  // namespace updater
