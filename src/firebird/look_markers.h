#pragma once

// The marker rows that the program's looks at a database ask isql for, and by which it reads
// their answers: the column that carries them, the database's row that opens the site's look,
// the row after which the texts' look follows, and the counts that open the roles' look. The
// tests' stand-ins answer by the same words.

namespace updater::looks {

inline constexpr const char kMarkerLabel[] = "MARCA";
inline constexpr const char kDatabaseRow[] = "VERIF_BANCO";
inline constexpr const char kTextsFollow[] = "VERIF_TEXTOS";
inline constexpr const char kPrivilegeCountsRow[] = "PRIV_OBJETOS";

}  // namespace updater::looks
