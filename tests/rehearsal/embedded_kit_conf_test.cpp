/*
 * Checks that EmbeddedKitConf puts Providers = Engine12 before a site's settings and drops the
 * site's own Providers lines, first by the exact text and then by what ConfSettings reads from it.
 */
#include "rehearsal/embedded_kit_conf.h"

#include <gtest/gtest.h>

#include <string>

#include "firebird/firebird_conf.h"

namespace updater {
namespace {

TEST(EmbeddedKitConf, TheEngineAloneComesFirstAndTheTemplatesProvidersGo) {
  // In the second case both Providers lines go, whatever their case and indent, and the line
  // between them, which ended in a bare LF, comes out with CR LF. A commented line and a longer
  // name such as ProvidersX are kept.
  const struct {
    const char* what;
    std::string site_template;
    std::string conf;
  } cases[] = {
      {"no Providers of its own", "RemoteServicePort = 3053\r\n",
       "Providers = Engine12\r\nRemoteServicePort = 3053\r\n"},
      {"the template's own, any letter case and blanks",
       "providers=Remote, Engine12, Loopback\r\nRemoteServicePort = 3053\n  PROVIDERS =  Remote\r\n",
       "Providers = Engine12\r\nRemoteServicePort = 3053\r\n"},
      {"a comment that names it stays",
       "# Providers = Remote, Engine12, Loopback\r\nAuthServer = Srp\r\n",
       "Providers = Engine12\r\n# Providers = Remote, Engine12, Loopback\r\nAuthServer = Srp\r\n"},
      {"a setting whose name only begins so stays", "ProvidersX = 1\r\n",
       "Providers = Engine12\r\nProvidersX = 1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string conf = EmbeddedKitConf(c.site_template);
    EXPECT_EQ(conf, c.conf);
    // As the server reads it: the first occurrence wins, and it is the engine alone.
    EXPECT_EQ(ConfSettings::Parse(conf).Get("Providers").value, "Engine12");
  }
}

}  // namespace
}  // namespace updater
