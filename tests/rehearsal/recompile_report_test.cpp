#include "rehearsal/recompile_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gbak_fixtures.h"
#include "recompile_fixtures.h"

namespace updater {
namespace {

using testing::RehearsalFixture;

std::vector<MetadataStatement> FixtureStatements() {
  return MetadataStatements(RehearsalFixture("extraction_not_compiling.sql"));
}

std::vector<std::string> Sentences(const RecompileOutcome& outcome) {
  std::vector<std::string> sentences;
  for (const RecompileFailure& failure : outcome.failures)
    sentences.push_back(RecompileFailureSentence(failure));
  return sentences;
}

// The first failure of each chain, in the order of the extraction, with the objects that
// failed because of it: TG_LANCAMENTO_BI reads V_LANCAMENTO; V_MOVIMENTO_ALTO reads
// V_MOVIMENTO_CLIENTE and SP_MAIORES reads V_MOVIMENTO_ALTO. The body of the procedure whose
// header failed, its grant and its comment are that procedure's own; SP_EXTRATO fails on its
// own, since its source holds the 32-byte name too. SP_SALDO's body fails, but its header
// stands, so TG_MOVIMENTO_BI compiles.
const std::vector<std::string> kFixtureFailures = {
    "O procedimento SP_SALDO_CONSOLIDADO_DO_CLIENTES não compila no Firebird 3: Name longer "
    "than database column size.",
    "A visão V_LANCAMENTO e 1 objeto(s) que dependem dela não compilam no Firebird 3: Token "
    "unknown - line 2, column 12 (OFFSET).",
    "A visão V_MOVIMENTO_CLIENTE e 2 objeto(s) que dependem dela não compilam no Firebird 3: "
    "Column unknown (M.CONTA_ID, At line 2, column 98).",
    "O procedimento SP_EXTRATO não compila no Firebird 3: Name longer than database column size.",
    "O procedimento SP_SALDO não compila no Firebird 3: Token unknown - line 4, column 18 (ROW).",
};

const std::vector<SourcelessObject> kFixtureWithoutSource = {{ObjectKind::Procedure, "SP_CIDADES"},
                                                             {ObjectKind::Trigger, "TG_CONTA_BI"},
                                                             {ObjectKind::View, "V_SALDO_ALTO"}};

TEST(RecompileReport, TheFirstFailureOfEachChainWithItsDependents) {
  const std::string output = RehearsalFixture("recompile_output.txt");
  for (const std::string& text : {output, testing::WithCrLf(output)}) {
    const RecompileOutcome outcome =
        RecompileFailures(FixtureStatements(), text, kFixtureWithoutSource);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.not_created, "");
    EXPECT_EQ(Sentences(outcome), kFixtureFailures);
  }
}

TEST(RecompileReport, AnObjectWithoutItsSourceFailsTooButIsNamedByItsOwnLineOnly) {
  const RecompileOutcome outcome =
      RecompileFailures(FixtureStatements(), RehearsalFixture("recompile_output.txt"));
  std::vector<std::string> names;
  for (const RecompileFailure& failure : outcome.failures) names.push_back(failure.name);
  EXPECT_EQ(names, (std::vector<std::string>{"SP_SALDO_CONSOLIDADO_DO_CLIENTES", "V_SALDO_ALTO",
                                             "V_LANCAMENTO", "V_MOVIMENTO_CLIENTE", "SP_CIDADES",
                                             "SP_EXTRATO", "SP_SALDO", "TG_CONTA_BI"}));
}

TEST(RecompileReport, ARunThatStoppedOrCreatedNothing) {
  const std::string output = RehearsalFixture("recompile_output.txt");
  const RecompileOutcome cut = RecompileFailures(
      FixtureStatements(), output.substr(0, output.find("INSTRUCAO                       38")),
      kFixtureWithoutSource);
  EXPECT_FALSE(cut.finished);
  EXPECT_EQ(cut.failures.size(), 4u);  // SP_SALDO's failure came after the cut

  const RecompileOutcome none = RecompileFailures(
      FixtureStatements(), RehearsalFixture("recompile_not_created.txt"), kFixtureWithoutSource);
  EXPECT_FALSE(none.finished);
  EXPECT_TRUE(none.failures.empty());
  EXPECT_EQ(none.not_created,
            "I/O error during \"open O_CREAT\" operation for file "
            "\"/tmp/ensaio/ENSAIO_RECOMPILA.FDB\" (Error while trying to create file, File "
            "exists)");
}

TEST(RecompileReport, AStatementThatIsNoObjectIsNamedByItsFirstLine) {
  const RecompileFailure grant{ObjectKind::Privilege, "CONTA", "GRANT SELECT ON CONTA TO ROLE X",
                               "Role X does not exist.", 0};
  EXPECT_EQ(RecompileFailureSentence(grant),
            "A instrução \"GRANT SELECT ON CONTA TO ROLE X\" não roda no Firebird 3: Role X does "
            "not exist.");
}

}  // namespace
}  // namespace updater
