#pragma once

// The system's message text for an error code, as the program's failures carry it.

#include <cstdint>
#include <string>

#include "host/host.h"
#include "text/trim.h"

namespace updater {

/// The system's message text for `code` without its line end; "" for a code without one.
inline std::string SystemText(Host& host, std::uint32_t code) {
  return TrimEnd(host.SystemMessage(code).value_or(std::string()));
}

}  // namespace updater
