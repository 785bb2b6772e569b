#pragma once

// The rehearsal of the night, "Updater.exe /ensaiar": the night's migration of the data run on
// copies while the site keeps working. The live database is only read, through the running 2.1
// server (an online backup); the copy restored from it on that server gets the night's steps 21
// to 32 with the site's own scripts, is backed up again with the night's checks, and is restored
// with the rehearsal's own Firebird 3 kit, embedded, where every value is compared with the 2.1
// copy's, the security steps run and every procedure, trigger and view is recompiled. Each
// phase is timed, for the night's estimate. No service is touched, and the work folder, which
// holds the customer's data, is deleted at the end.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/rehearsal_measurements.h"
#include "rehearsal/rehearsal_paths.h"
#include "run_context.h"

namespace updater {

/// One line of the rehearsal's report.
struct RehearsalFinding {
  enum class Level { Ok, Attention, Blocks };
  Level level;
  std::string sentence;
};

struct RehearsalResult {
  std::vector<RehearsalFinding> findings;
  /// What the phases measured, when every phase of the recipe ran.
  std::optional<RehearsalMeasurements> measured;
  /// The night's estimate, in seconds, from those measurements.
  std::optional<std::uint64_t> night_seconds;
};

/// "O ensaio leva cerca de <hh:mm:ss> e carrega o servidor Firebird 2.1 como a própria
/// migração; prefira um horário de pouco uso.", said before anything starts.
std::string RehearsalCostLine(std::uint64_t estimated_seconds);

/// Runs the rehearsal. `ctx.state` names the live database, the package, the install root and
/// the program folder, the credentials are loaded, and the site check let it go on. `stamp` is
/// the start's "ddmmyyyy-hhnnss". Stops at the first phase that blocks; the work folder is gone
/// at the end whatever happened.
RehearsalResult RehearseTheNight(Context& ctx, const std::string& stamp);

}  // namespace updater
