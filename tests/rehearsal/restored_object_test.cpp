/*
 * Feeds gbak's restore output, line by line, to a RestoreProgress and checks the two Portuguese
 * phrases built from it: where the restore was last, and whose code came last. The two differ when
 * an object without code follows one with code, as a generator listed after a procedure.
 */
#include "rehearsal/restored_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater {
namespace {

// Lines as gbak -v prints them.
TEST(RestoredObject, TheLastObjectListedAndTheLastWithCodeOfItsOwn) {
  const struct {
    std::vector<std::string> lines;
    std::string in_last;
    std::string of_last_code;
  } cases[] = {
      {{"gbak:restoring table CLIENTE", "gbak:    restoring column UF"}, "na coluna CLIENTE.UF", ""},
      {{"gbak:restoring table V_ACOES", "gbak:    table V_ACOES is a view",
        "gbak:    restoring column ID", "gbak:committing metadata"},
       "na coluna V_ACOES.ID", "da visão V_ACOES"},
      {{"gbak:restoring stored procedure CALCULA",
        "gbak:    restoring parameter N for stored procedure",
        "gbak:restoring generator SEQ_CONTA value: 12", "gbak:    restoring privilege for user SYSDBA"},
       "no gerador SEQ_CONTA", "do procedimento CALCULA"},
      {{"gbak:restoring data for table Tabela Grande", "gbak:   10000 records restored",
        "gbak:    restoring trigger TG_GRANDE"},
       "no gatilho TG_GRANDE", "do gatilho TG_GRANDE"},
      {{"gbak:opened file a.fbk", "gbak:created database b.fdb, page_size 8192 bytes"}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    RestoreProgress progress;
    // The order matters, because a later line can change what an earlier one meant: V_ACOES is
    // first announced as a table, then named a view.
    for (const std::string& line : c.lines) progress.Take(line);
    EXPECT_EQ(InObject(progress.last()), c.in_last);
    EXPECT_EQ(OfObject(progress.last_code()), c.of_last_code);
  }
}

}  // namespace
}  // namespace updater
