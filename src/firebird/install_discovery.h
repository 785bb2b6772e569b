#pragma once

// Finding the folder that holds the site's Firebird server kits (Firebird_2_1, Firebird_3_0).

#include <string>

#include "host/host.h"

namespace updater::TFuncoes {

/// The program-files folder's "\Firebird" when it holds the 2.1 kit (or does not exist), else
/// the folder before the 2.1 kit in the registered DefaultInstance; "" when neither names one.
/// Raises the registry failure for a value of another type, and the base failure when the
/// registered instance is not a 2.1 one.
std::string GetDirInstall(Host& host);

}  // namespace updater::TFuncoes
