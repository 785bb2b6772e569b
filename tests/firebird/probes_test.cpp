/*
 * Checks two small readers of the machine's state, an environment variable and the program's file
 * version, through a fake host whose answers each case sets. Every case gets a new FakeHost, so no
 * value carries over to the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "failure.h"
#include "fake_host.h"
#include "funcoes.h"

namespace updater {
namespace {

using testing::FakeHost;

TEST(GetEnvVarValue, GivesTheValueAsStoredAndEmptyWhenAbsent) {
  struct Case {
    std::optional<std::string> stored;
    std::string expected;
  };
  const Case cases[] = {
      {std::nullopt, ""},
      {"", ""},
      {"C:\\Program Files (x86)", "C:\\Program Files (x86)"},
      {"  C:\\Dados \t", "  C:\\Dados \t"},  // not trimmed
  };
  for (const Case& c : cases) {
    FakeHost host;
    // An absent variable is left out of the map, not stored as empty; both must read as "".
    if (c.stored) host.env["ProgramFiles"] = *c.stored;
    EXPECT_EQ(TFuncoes::GetEnvVarValue(host, "ProgramFiles"), c.expected);
  }
}

TEST(GetAppVersionStr, PrintsTheFourFileVersionPartsInDecimal) {
  struct Case {
    FileVersion version;
    std::string expected;
  };
  const Case cases[] = {
      {{{1, 2, 3, 4}}, "1.2.3.4"},
      {{{2, 0, 0, 0}}, "2.0.0.0"},
      {{{0, 0, 0, 0}}, "0.0.0.0"},
      {{{10, 0, 19041, 65535}}, "10.0.19041.65535"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.file_version = c.version;
    EXPECT_EQ(TFuncoes::GetAppVersionStr(host), c.expected);
  }
}

// A code other than 0 gives the code and the system's text on two lines. Code 0 names no error, so
// a fixed sentence takes their place.
TEST(GetAppVersionStr, ReportsTheOperatingSystemErrorWhenTheVersionCannotBeRead) {
  struct Case {
    std::uint32_t code;
    std::string expected_message;
  };
  const Case cases[] = {
      {1813,
       "System Error.  Code: 1813.\r\n"
       "O tipo de recurso especificado não pode ser encontrado no arquivo de imagem."},
      {2, "System Error.  Code: 2.\r\nO sistema não pode encontrar o arquivo especificado."},
      {0, "A call to an OS function failed"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.file_version = std::nullopt;
    host.version_error = c.code;
    // The text is registered with a closing line break, which the expected message lacks: it has
    // to be trimmed.
    host.system_messages[1813] =
        "O tipo de recurso especificado não pode ser encontrado no arquivo de imagem.\r\n";
    try {
      TFuncoes::GetAppVersionStr(host);
      // Without this line, a call that returns normally would pass unnoticed, as the expectations
      // are in the handler.
      ADD_FAILURE() << "no failure for code " << c.code;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), kOsErrorKind);
      EXPECT_EQ(failure.message(), c.expected_message);
    }
  }
}

}  // namespace
}  // namespace updater
