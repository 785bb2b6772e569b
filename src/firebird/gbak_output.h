#pragma once

// What gbak -v says about the data it carries: every table with its record count, every index,
// and every index that a restore could not activate. The output arrives in chunks that may cut
// a line anywhere; the reader keeps only the unfinished line between chunks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/chunked_lines.h"

namespace updater {

/// One generator of a backup or restore and the value gbak reported for it.
struct GeneratorValue {
  std::string name;
  std::int64_t value = 0;
};

/// One table of a backup or restore and the number of records gbak reported for it.
struct TableCount {
  std::string name;
  std::uint64_t records = 0;
};

class GbakOutput {
 public:
  /// Takes the next chunk of output, as the child wrote it.
  void Feed(std::string_view chunk);
  /// Takes the last line when the output did not end with a line break.
  void Finish();

  /// The tables whose data the output lists, in its order, each with its last reported count.
  const std::vector<TableCount>& tables() const { return tables_; }
  /// The indices written or restored, in the order of the output.
  const std::vector<std::string>& indices() const { return indices_; }
  /// Indices the restore reported it could not activate; "" stands for the closing notice that
  /// names none ("Database is not online due to failure to activate one or more indices").
  const std::vector<std::string>& inactive_indices() const { return inactive_indices_; }

  /// The generators with their values, in the order of the output.
  const std::vector<GeneratorValue>& generators() const { return generators_; }

  std::uint64_t TotalRecords() const;
  /// How many indices a restore has begun to build ("activating and creating deferred index
  /// <name>", which gbak 3.0.11 prints before each build, once the data is in).
  std::size_t IndicesBeingBuilt() const { return indices_built_; }
  /// The named table; nullptr when the output does not list it.
  const TableCount* FindTable(const std::string& name) const;
  /// The count of the named table; 0 for a table the output does not list.
  std::uint64_t RecordsOf(const std::string& table) const;
  bool HasIndex(const std::string& name) const;

 private:
  void TakeLine(std::string_view line);

  ChunkedLines lines_;
  std::vector<TableCount> tables_;
  std::vector<std::string> indices_;
  std::vector<std::string> inactive_indices_;
  std::vector<GeneratorValue> generators_;
  std::size_t indices_built_ = 0;
};

}  // namespace updater
