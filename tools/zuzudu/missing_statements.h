#pragma once

#include <vector>

#include "script_reader.h"

namespace zuzudu {

/// What the original metadata holds that the modified one lacks.
struct MissingStatements {
  /// CREATE INDEX, ALTER INDEX ... ACTIVE|INACTIVE and COMMENT ON INDEX statements of the
  /// original that the modified script lacks, in the original's order: the ones to re-create.
  std::vector<Statement> index_statements;
  /// Every other statement of the original that the modified script lacks: not re-created
  /// (tables, procedures and the like are not what the index removal takes away).
  std::vector<Statement> other_statements;
  /// The first SET SQL DIALECT statement of the original, if it has one (empty text if not).
  Statement sql_dialect;
};

/// Compares the two scripts statement by statement in their comparison form. A statement that
/// the original holds n times is missing as often as the modified script holds it fewer times;
/// the later occurrences are the missing ones.
MissingStatements FindMissingStatements(const std::vector<Statement>& original,
                                        const std::vector<Statement>& modified);

}  // namespace zuzudu
