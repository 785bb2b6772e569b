#pragma once

// The procedures, triggers and views whose source is not in the database (a site may have
// removed it to hide its code): Firebird 3 keeps running their compiled form, but they cannot
// be recompiled, so the recompile cannot tell whether their code still compiles. The query asks
// the Firebird 3 copy (system triggers are left out), and the report names them on one line.

#include <string>
#include <string_view>
#include <vector>

#include "rehearsal/extracted_metadata.h"

namespace updater {

struct SourcelessObject {
  ObjectKind kind = ObjectKind::None;  // Procedure, Trigger or View
  std::string name;
};

struct MissingSources {
  bool answered = false;  // isql printed the answer to its end
  std::vector<SourcelessObject> objects;
  std::string error;  // otherwise what isql said, if it said anything
};

/// The queries, for isql on the Firebird 3 copy (its list mode), closed by a row of their own.
std::string MissingSourcesQuery();
/// Reads isql's answer to `MissingSourcesQuery()`.
MissingSources ReadMissingSources(std::string_view output);
/// "<n> objeto(s) sem o código-fonte no banco, que o Firebird 3 não pode recompilar: o
/// procedimento SP_X, a visão V_Y."; "" when there is none.
std::string MissingSourcesSentence(const std::vector<SourcelessObject>& objects);

}  // namespace updater
