#pragma once

// What the recompile on Firebird 3 found (isql's answer to `RecompileScript`): one failure a
// failed object, with isql's error. Only the first failure of a chain is one: an object that
// fails because one it uses failed before (isql names that one: "Table unknown", "Procedure
// unknown", ...) is counted with it, and so are the later statements of an object that already
// failed (the body of a procedure whose header failed, the constraints of a table).

#include <string>
#include <string_view>
#include <vector>

#include "rehearsal/extracted_metadata.h"
#include "rehearsal/missing_sources.h"

namespace updater {

struct RecompileFailure {
  ObjectKind kind = ObjectKind::None;
  std::string name;
  std::string statement;  // the failed statement's first line
  std::string error;      // isql's words, without its generic lines
  int dependents = 0;     // the objects that failed because of this one
};

struct RecompileOutcome {
  bool finished = false;    // isql came to the script's end: every statement was tried
  std::string not_created;  // what isql said when the empty database could not be created
  std::vector<RecompileFailure> failures;  // in the order of the statements
};

/// Reads the answer to `RecompileScript(…, statements)`. The objects of `without_source` fail
/// there because their source is missing, which their own sentence says: their failures, and
/// those of the objects that depend on them, are none of these.
RecompileOutcome RecompileFailures(const std::vector<MetadataStatement>& statements,
                                   std::string_view isql_output,
                                   const std::vector<SourcelessObject>& without_source = {});

/// "O procedimento SP_X não compila no Firebird 3: <error>." or "O procedimento SP_X e <n>
/// objeto(s) que dependem dele não compilam no Firebird 3: <error>."; for a statement that is
/// no object, "A instrução \"<first line>\" não roda no Firebird 3: <error>."
std::string RecompileFailureSentence(const RecompileFailure& failure);

}  // namespace updater
