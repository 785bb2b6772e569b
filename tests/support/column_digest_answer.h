#pragma once

// isql's answer to the program's digests of every column, as the real one prints it in list
// mode: rows of M (what the row is) and B (bytes in hexadecimal). A test writes a table's
// columns and values and gets what isql would print for them; `Raw`, `Canonical` and `kNullValue`
// write the values of a pass's row as the script does.

#include <cstdio>
#include <optional>
#include <string>

namespace updater::testing {

/// A text's bytes in a pass's row.
inline std::string Raw(const std::string& bytes) {
  return std::to_string(bytes.size()) + ":" + bytes;
}
/// A canonical text (a number, a date) in a pass's row.
inline std::string Canonical(const std::string& text) { return "=" + text + ";"; }
inline constexpr const char kNullValue[] = "N";

class ColumnDigestAnswer {
 public:
  ColumnDigestAnswer& Table(const std::string& name) { return Row('T', Padded(name)); }
  /// A pass over the table; its columns follow with Column.
  ColumnDigestAnswer& Pass() { return Row('P', std::nullopt); }
  /// 'C', 'U' (UNICODE_FSS) or 'F' for a pass; 'D' or 'X' (UNICODE_FSS) for a column read alone.
  ColumnDigestAnswer& Column(char marker, const std::string& name) {
    return Row(marker, Padded(name));
  }
  /// One row of the pass: its values written with Raw, Canonical and kNullValue.
  ColumnDigestAnswer& Values(const std::string& values) { return Row('R', values); }
  /// One value of a column read alone, in pieces of at most `piece` bytes.
  ColumnDigestAnswer& Value(const std::optional<std::string>& value, std::size_t piece = 32000) {
    if (!value) return Row('Z', std::nullopt);
    Row('L', std::to_string(value->size()));
    for (std::size_t at = 0; at < value->size(); at += piece) Row('V', value->substr(at, piece));
    return *this;
  }
  /// Any row, as a test that damages the answer writes it.
  ColumnDigestAnswer& Row(char marker, const std::optional<std::string>& bytes) {
    std::string hex;
    for (unsigned char byte : bytes.value_or("")) {
      char two[3];
      std::snprintf(two, sizeof two, "%02X", byte);
      hex += two;
    }
    out_ += std::string("\nM                               ") + marker + "\n";
    out_ += "B                               " + (bytes ? hex : "<null>") + "\n";
    return *this;
  }
  /// The answer, with the end row unless the answer is cut short.
  std::string Text(bool complete = true) const {
    return out_ + (complete ? std::string("\nM                               E\n"
                                          "B                               <null>\n\n")
                            : std::string());
  }

 private:
  static std::string Padded(std::string name) {
    if (name.size() < 31) name.append(31 - name.size(), ' ');
    return name;
  }
  std::string out_;
};

}  // namespace updater::testing
