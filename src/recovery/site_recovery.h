#pragma once

// The recovery (src/recovery/): the journal of a run and the site given back from it.
//
// Giving the site back after a run that failed or was interrupted once its steps had begun:
// the original database at its own path (the same file, moved back), every file the run made
// beside it kept under a "FALHA_<start>_" name, the servers running or stopped as they were
// before the run, and databases.conf of Firebird 3 as step 53 found it. What to undo is read
// from the journal (ctx.journal) and from the site as it is now, so that doing it twice does
// no harm. Everything goes through the runner in the log-only mode; each thing done is a log
// entry "Recuperação: ...".

#include <string>
#include <vector>

#include "run_context.h"

namespace updater {

struct SiteGivenBack {
  /// Every undo action worked: the journal is gone.
  bool complete = true;
  /// The sentences that end the failure report: where the original is and how the servers are,
  /// then one "Não foi possível <ação>: <texto>. Faça à mão: <comando>." per action that failed.
  std::vector<std::string> report;
};

/// Gives the site back as ctx.journal describes it. When something could not be undone the
/// journal stays on disk, marked with what is left, for the next start; otherwise it is deleted.
SiteGivenBack GiveSiteBack(Context& ctx);

}  // namespace updater
