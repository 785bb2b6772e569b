#pragma once

// How the rehearsal's report names an object of the database: "o procedimento SP_X",
// "a visão V_X", with the pronoun that goes back to it ("dele", "dela").

#include <string>

#include "rehearsal/extracted_metadata.h"

namespace updater {

/// Whether statements of the kind make an object (not so `None`, `Privilege` and `Comment`).
bool IsObjectKind(ObjectKind kind);
/// "o procedimento SP_X"; "" for a kind that is no object.
std::string ObjectPhrase(ObjectKind kind, const std::string& name);
/// "dele" or "dela", as the kind's noun asks.
const char* OfIt(ObjectKind kind);

}  // namespace updater
