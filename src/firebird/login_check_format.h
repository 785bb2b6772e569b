#pragma once

// What the login check's script makes isql print and the check reads back: each connection's
// SELECT prints the marker and the user the script expected, then CURRENT_USER and
// CURRENT_ROLE, which Firebird gives as NONE for a connection without a role.

namespace updater::login_check {

inline constexpr char kMarker[] = "CONFERENCIA";
inline constexpr char kNoRole[] = "NONE";

// Firebird's built-in password, which its security.sql gives the legacy SYSDBA of every kit: a
// fact of Firebird's, not a secret, so it may stand in the script and the log.
inline constexpr char kDefaultPassword[] = "masterkey";

}  // namespace updater::login_check
