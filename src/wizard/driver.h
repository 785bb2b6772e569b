#pragma once

// The wizard driver with its stages named (wizard_stages.h), so that each stage can be replaced
// when the driver's own order is tested. RunWizard(Host&) runs it with the real stages.

#include "wizard/wizard_stages.h"

namespace updater {

class Host;

/// The whole run from start-up to the last wait for ENTER; 0 after the success path, 2 after a
/// success path with warnings, 1 after the failure report of a site given back (or unchanged),
/// 3 after one whose site could not be given back whole.
int RunWizard(Host& host, const WizardStages& stages);
/// The whole run with the real stages.
int RunWizard(Host& host);

}  // namespace updater
