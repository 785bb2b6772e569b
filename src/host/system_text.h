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

/// The system's text for `code` without its final full stop, for a sentence of the program's
/// that goes on after it; "erro {code}" for a code without one.
inline std::string SystemWords(Host& host, std::uint32_t code) {
  const std::string text = WithoutFullStop(SystemText(host, code));
  return text.empty() ? "erro " + std::to_string(code) : text;
}

}  // namespace updater
