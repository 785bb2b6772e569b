#pragma once

// The rehearsal (src/rehearsal/): the night's migration run on copies the day before.
//
// The firebird.conf of the rehearsal's own kit: the site's template with every `Providers` line
// removed and `Providers = Engine12` written first. Firebird 3 takes the first occurrence of a
// setting, so a template's own line would otherwise win; with the engine alone, the kit's tools
// open the rehearsal's files embedded, and a failed open never falls back to a server that
// happens to run.

#include <string>
#include <string_view>

namespace updater {

std::string EmbeddedKitConf(std::string_view site_template);

}  // namespace updater
