#include "rehearsal/embedded_kit_conf.h"

#include "text/ascii_case.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

constexpr std::string_view kProviders = "Providers";

/// A line that sets `Providers` (in any letter case), as Firebird reads `Name = value`; a
/// comment that names it sets nothing.
bool SetsProviders(const std::string& line) {
  const std::string text = Trim(line);
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || text.empty() || text[0] == '#') return false;
  return EqualsIgnoringAsciiCase(Trim(text.substr(0, equals)), kProviders);
}

}  // namespace

std::string EmbeddedKitConf(std::string_view site_template) {
  TextLines lines;
  lines.SetText(std::string(site_template));
  std::string text = std::string(kProviders) + " = Engine12\r\n";
  for (const std::string& line : lines.lines())
    if (!SetsProviders(line)) text += line + "\r\n";
  return text;
}

}  // namespace updater
