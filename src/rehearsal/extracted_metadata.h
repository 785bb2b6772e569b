#pragma once

// A database's metadata as Firebird 3's `isql -x` writes it, read back for the rehearsal's
// recompile: the database it was extracted from (page size and default character set, which
// isql gives only in a comment) and its statements, in order, as isql itself reads them back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

/// What a statement creates or changes. `None` is a statement of isql's own (`SET SQL DIALECT`,
/// `SET AUTODDL`, `COMMIT WORK`) or one the program does not know.
enum class ObjectKind {
  None,
  Table,
  View,
  Procedure,
  Trigger,
  Domain,
  Exception,
  Generator,
  Index,
  Function,
  ExternalFunction,
  Filter,
  Package,
  Role,
  Collation,
  CharacterSet,
  Privilege,  // a GRANT: the object granted on, or the role granted
  Comment,    // a COMMENT ON: the object it describes
};

struct MetadataStatement {
  ObjectKind kind = ObjectKind::None;
  std::string name;        // as the engine names it: capitals unless it was quoted
  int line = 0;            // where it begins in the extraction, from 1
  std::string text;        // from its first word to its terminator, which is left out
  std::string terminator;  // the one `SET TERM` had set: ";" or "^"
};

/// The statement that makes an empty database like the one extracted.
struct CreateDatabase {
  int dialect = 3;
  std::uint32_t page_size = 0;
  std::string charset;

  /// "CREATE DATABASE '<path>' PAGE_SIZE <n> DEFAULT CHARACTER SET <charset>;"
  std::string Statement(const std::string& path) const;
};

/// From the comment `/* CREATE DATABASE '<path>' PAGE_SIZE <n> DEFAULT CHARACTER SET <cs>; */`
/// near the top, and the `SET SQL DIALECT` before it; nothing when there is no such comment.
std::optional<CreateDatabase> CreateDatabaseOf(std::string_view extracted);

/// The statements, split where isql splits them: at the terminator that the last `SET TERM`
/// set, never inside a quoted text or a comment. The comments between statements and the
/// `SET TERM` statements themselves are left out.
std::vector<MetadataStatement> MetadataStatements(std::string_view extracted);

}  // namespace updater
