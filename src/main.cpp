// Updater.exe: moves a site's database application from Firebird 2.1 to Firebird 3.0.

#include "host/windows/windows_host.h"
#include "wizard/driver.h"

int wmain() {
  updater::WindowsHost host;
  return updater::RunWizard(host);
}
