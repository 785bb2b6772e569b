#pragma once

// What gbak -v was restoring: it prints each object as it begins it ("restoring table X",
// "restoring data for table X", "restoring stored procedure X", "    restoring trigger X", ...),
// so the last object printed before an error is the one it was at. The parts of an object
// (a procedure's parameters, the privileges) and the phases ("committing metadata") name no
// object of their own and leave the last one standing.

#include <string>
#include <string_view>

namespace updater {

enum class ObjectKind {
  None,
  Table,
  TableData,  // a table's records
  Column,     // named with its table: TABLE.COLUMN
  View,
  Procedure,
  Trigger,
  Function,
  Package,
  Exception,
  Generator,
  Domain,
  Index,
};

struct RestoredObject {
  ObjectKind kind = ObjectKind::None;
  std::string name;
};

/// Takes gbak's lines one by one and keeps what they say it restores.
class RestoreProgress {
 public:
  /// One line of gbak's output, as it printed it (with or without its "gbak:" prefix).
  void Take(std::string_view line);

  /// The last object of any kind; kind None before the first.
  const RestoredObject& last() const { return last_; }
  /// The last object with compiled code of its own (a view, procedure, trigger, function or
  /// package), whose code a restore can refuse.
  const RestoredObject& last_code() const { return last_code_; }

 private:
  RestoredObject last_;
  RestoredObject last_code_;
  std::string table_;  // the table whose columns follow
};

/// The object after "em" or "de" in Portuguese: "nos dados da tabela CLIENTE", "do procedimento
/// CALCULA"; "" for kind None.
std::string InObject(const RestoredObject& object);
std::string OfObject(const RestoredObject& object);

}  // namespace updater
