#pragma once

// Every value of every user table, compared between the rehearsal's 2.1 copy and its Firebird 3
// copy. Firebird 2.1 has no hash function, so one run of isql on each copy reads every value in
// one canonical text per type, which both versions write alike, and the reader takes isql's
// answer as it streams: for each column it keeps the row count, the null count and an order-free
// digest (the sum of the values' hashes), never a value, so that memory stays flat whatever the
// database's size. isql's answer goes to the program only: the customer's data never reaches
// the run log, only the digests and the differences do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firebird/list_mode_rows.h"
#include "firebird/text_bytes.h"
#include "text/chunked_lines.h"

namespace updater {

/// What is known of one column's values without keeping them. Names are raw bytes without the
/// padding of their CHAR columns.
struct ColumnDigest {
  std::string table;
  std::string column;
  // A UNICODE_FSS text (CHAR, VARCHAR or text blob): what the restore makes of its values
  // depends on its switch, so the digest of each conversion is kept too.
  bool converted = false;
  std::uint64_t rows = 0;
  std::uint64_t nulls = 0;
  std::uint64_t sum_as_is = 0, sum_from_iso = 0, sum_from_win = 0;
  /// The digest of the values as the restore with `charset` writes them.
  std::uint64_t SumAfter(RestoreCharset charset) const;
};

struct ColumnDigests {
  bool complete = false;  // isql answered the whole script, and every row read whole
  std::string error;      // isql's words about the first statement that failed, if any
  std::vector<ColumnDigest> columns;
};

/// The queries (without the CONNECT, which must set dialect 3 first): one EXECUTE BLOCK that
/// reads only, for isql's list mode.
std::string ColumnDigestQueries();

/// Reads isql's answer to the queries chunk by chunk.
class ColumnDigestReader {
 public:
  void Feed(std::string_view chunk);
  /// Takes the last line; gives what was read.
  ColumnDigests Finish();

 private:
  struct Hashes {
    std::uint64_t as_is, from_iso, from_win;
  };
  void TakeLine(std::string_view line);
  void TakeRow(char marker, std::string bytes);
  void TakeColumn(char marker, std::string name);
  void TakeRowValues(std::string_view values);
  void Count(ColumnDigest& column, const std::string_view* value);
  void EndPieces();

  ColumnDigests digests_;
  ChunkedLines lines_;
  ListModeRows rows_;
  std::string table_;
  std::vector<std::size_t> texts_;   // the pass's columns, in the order of each row's values
  std::vector<std::size_t> floats_;  // its floating-point columns, whose values follow
  std::optional<std::size_t> alone_; // the column read on its own, value by value in pieces
  bool in_pieces_ = false;           // a value of that column is being read
  std::uint64_t length_ = 0, read_ = 0;
  Hashes hashes_{};
  bool ended_ = false;
  bool damaged_ = false;             // a row did not read as the script writes it
};

/// One line for each column whose values differ or that one copy lacks: "CLIENTE.NOME: os
/// valores diferem entre o 2.1 e o Firebird 3.", "...: a coluna não está no Firebird 3.",
/// "...: a coluna não está no 2.1.". The 2.1 copy's UNICODE_FSS values count as what the
/// restore with `fss_data` makes of them; the others as read. Columns are matched by their
/// names as shown, so that a name the restore converted from the client's code page still
/// finds its column.
std::vector<std::string> DigestDifferences(const ColumnDigests& legacy,
                                           const ColumnDigests& firebird3,
                                           RestoreCharset fss_data);

/// "Conferência dos valores: <n> colunas de <m> tabelas iguais no 2.1 e no Firebird 3."
std::string DigestAgreement(const ColumnDigests& legacy);

}  // namespace updater
