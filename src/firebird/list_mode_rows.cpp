/*
 * Turns isql's printed answer, given one line at a time, into rows of a marker and decoded bytes.
 * An M line sets the marker aside and the B line after it completes the row, so lines must arrive
 * in printed order. Failures go the other way: they give no row, and the reason of the first is
 * kept for the caller.
 */
#include "firebird/list_mode_rows.h"

#include <cstddef>

#include "text/trim.h"

namespace updater {
namespace {

constexpr const char kStatementFailed[] = "Statement failed";
constexpr const char kNull[] = "<null>";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// The bytes of isql's hexadecimal; false for anything else.
bool FromHex(std::string_view hex, std::string* bytes) {
  if (hex.size() % 2) return false;
  bytes->clear();
  bytes->reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    // "4D" gives 4 * 16 + 13 = 77, the byte of 'M'.
    bytes->push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

}  // namespace

bool ListModeRows::Read(std::string_view raw, ListModeRow& row) {
  std::string_view line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  if (line.substr(0, sizeof kStatementFailed - 1) == kStatementFailed) {
    // Once a reason is stored, a later failure no longer asks for one, so the first stays.
    error_wanted_ = error_.empty();
    return false;
  }
  if (error_wanted_) {
    if (!line.empty()) {
      error_ = Trim(std::string(line));
      error_wanted_ = false;
    }
    return false;
  }
  // isql's list mode: the column's name, blanks, and its value (none for empty bytes).
  if (line.empty() || (line[0] != 'M' && line[0] != 'B') || (line.size() > 1 && line[1] != ' '))
    return false;
  std::string_view value = line.substr(1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  if (line[0] == 'M') {
    // A value that is not exactly one character leaves marker 0.
    marker_ = value.size() == 1 ? value[0] : 0;
    return false;
  }
  if (value == kNull) {
    row.bytes.clear();
  } else if (!FromHex(value, &row.bytes)) {
    return false;
  }
  row.marker = marker_;
  // Cleared so that a B line without its own M cannot inherit this row's marker.
  marker_ = 0;
  return true;
}

}  // namespace updater
