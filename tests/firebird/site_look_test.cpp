#include "firebird/site_look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater {
namespace {

TEST(ConnectionList, NamesTheComputerWithoutThePortAndCountsWhatItDoesNotName) {
  struct Case {
    std::string address;
    std::string computer;
  } cases[] = {
      {"192.168.0.12", "192.168.0.12"},         // 2.1 gives the address alone
      {"192.168.0.12/49152", "192.168.0.12"},   // Firebird 3 appends the port
      {"fe80::1/50000", "fe80::1"},
      {"caixa/", "caixa/"},                     // no port after the slash: kept as it is
      {"", "local"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConnectionList({{"CAIXA", c.address, "C:\\Sistema\\Caixa.exe"}}),
              "CAIXA no computador " + c.computer + " (C:\\Sistema\\Caixa.exe)")
        << c.address;
  }

  std::vector<SurveyedConnection> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back({"U" + std::to_string(i), "10.0.0." + std::to_string(i), ""});
  const std::string list = ConnectionList(twelve);
  EXPECT_EQ(list.rfind("U1 no computador 10.0.0.1 (programa desconhecido), U2 ", 0), 0u) << list;
  EXPECT_NE(list.find(", U10 no computador 10.0.0.10 (programa desconhecido) e mais 2"),
            std::string::npos)
      << list;
  EXPECT_EQ(list.find("U11"), std::string::npos) << list;
}

TEST(OtherConnectionsStop, SaysNothingWithoutOthersAndCountsEveryOne) {
  SiteSurvey survey;
  EXPECT_EQ(OtherConnectionsStop(survey), "");
  survey.other_connections.assign(11, {"SYSDBA", "", "isql.exe"});
  EXPECT_EQ(OtherConnectionsStop(survey).rfind("Há 11 conexão(ões) com o banco de dados: SYSDBA ", 0),
            0u);
}

}  // namespace
}  // namespace updater
