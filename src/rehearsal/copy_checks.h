#pragma once

// The rehearsal's phases on the Firebird 3 copy, once its restore is reconciled: every value
// against the 2.1 copy's, the security steps, and the recompile of every procedure, trigger
// and view. Each gives the sentence of its OK line and adds its other findings, or raises the
// failure that blocks the rehearsal.

#include <string>
#include <vector>

#include "rehearsal/night_rehearsal.h"
#include "rehearsal/rehearsal_paths.h"
#include "run/text_classes.h"
#include "run_context.h"

namespace updater {

/// What the phases on the copy work with.
struct ChecksOnTheCopy {
  Context& ctx;              // the run, its state naming the 2.1 copy in the work folder
  ToolRunner& kit_tools;     // the rehearsal kit's tools, embedded
  const RehearsalPaths& paths;
  const RestoreSwitches& switches;  // what the restore on Firebird 3 did with the texts
};

/// An isql script of the phases, in the work folder, as the tools read it there.
std::string WorkScript(const ChecksOnTheCopy& checks, const char* name);

/// The privileges line without its ALTER CURRENT USER statements.
std::string WithoutPasswordChanges(const std::string& line);

/// Every column of every user table read on both copies and compared by its digest.
std::string CompareTheValues(const ChecksOnTheCopy& checks, std::vector<RehearsalFinding>& findings);
/// The site's procedures script and the privileges, without the statements that set
/// passwords, then the roles' privileges read back.
std::string SecureTheCopy(const ChecksOnTheCopy& checks, std::vector<RehearsalFinding>& findings);
/// The copy's metadata run into an empty database, statement by statement.
std::string RecompileTheCopy(const ChecksOnTheCopy& checks, std::vector<RehearsalFinding>& findings);

}  // namespace updater
