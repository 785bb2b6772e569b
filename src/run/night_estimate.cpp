#include "run/night_estimate.h"

#include <algorithm>
#include <iterator>

#include "firebird/option.h"
#include "run/run_sequence.h"

namespace updater {
namespace {

// The steps whose time the rehearsal measured: the two backups, the two restores and the
// conversion of steps 21 to 32.
bool Measured(int step) {
  return step == 17 || step == 19 || (step >= 21 && step <= 32) || step == 40 || step == 51;
}

// The tools the night starts besides its steps: the services' query before the first step (5),
// the looks at the site and the texts before it (2), at steps 16 and 39 (2), after steps 40 and
// 51 (2), the security procedures' own runs of step 55 beyond the one the step counts (the
// privileges, the logins' check, the roles' privileges: 3), the services step 53 restarts (2),
// those started again at the end (3), and the last check of Firebird 3's answers (2).
constexpr std::uint64_t kStartsBesidesTheSteps = 5 + 2 + 2 + 2 + 3 + 2 + 3 + 2;

// The steps the rehearsal ran as rows of the step table: their measured time holds their pauses.
bool RanAsInTheNight(int step) { return step >= 21 && step <= 32; }

}  // namespace

NightShape ShapeOfTheNight(bool firebird15) {
  const Option option = *Option::FromNumber(4);
  NightShape shape;
  for (const StepOutline& step : OutlineOfSteps()) {
    if (!option.IsOneOf(step.options) || (step.firebird15_only && !firebird15)) continue;
    // The conversion's steps ran from the step table in the rehearsal, their pauses with them.
    if (!RanAsInTheNight(step.number)) shape.pauses_ms += step.pause_ms;
    if (step.acts && !Measured(step.number)) ++shape.other_tool_starts;
  }
  shape.other_tool_starts += kStartsBesidesTheSteps;
  return shape;
}

}  // namespace updater
