#pragma once

// isql's answer to the program's look at the texts, as the real one prints it in list mode: rows
// of M (what the row is) and B (bytes in hexadecimal). A test writes the site's texts with the
// raw bytes 2.1 would hold and gets what isql would print for them.

#include <cstdio>
#include <string>
#include <vector>

namespace updater::testing {

class TextLookAnswer {
 public:
  /// A metadata text of the script's `code` ("DT", "FP", ...); a name code ("NT", ...) takes the
  /// name as its text.
  TextLookAnswer& Metadata(const std::string& code, const std::string& owner,
                           const std::string& name, const std::string& text = "") {
    Row('K', code);
    if (!owner.empty()) Row('O', Padded(owner));
    Row('N', Padded(name));
    if (code[0] != 'N') Text(text);
    return *this;
  }
  /// The values of a UNICODE_FSS column; pieces of at most `piece` bytes, as isql prints a blob.
  TextLookAnswer& Column(const std::string& table, const std::string& column,
                         const std::vector<std::string>& values, std::size_t piece = 32000) {
    Row('T', Padded(table));
    Row('C', Padded(column));
    for (const std::string& value : values) Text(value, piece);
    return *this;
  }
  /// The answer, with the end row unless the answer is cut short.
  std::string Text(bool complete = true) const {
    return out_ + (complete ? std::string("\r\nM                               E\r\n"
                                          "B                               <null>\r\n\r\n")
                            : std::string());
  }

 private:
  static std::string Padded(std::string name) {
    if (name.size() < 31) name.append(31 - name.size(), ' ');
    return name;
  }
  void Text(const std::string& text, std::size_t piece = 32000) {
    std::size_t at = 0;
    char marker = 'V';
    do {
      Row(marker, text.substr(at, piece));
      marker = 'W';
      at += piece;
    } while (at < text.size());
  }
  void Row(char marker, const std::string& bytes) {
    std::string hex;
    for (unsigned char byte : bytes) {
      char two[3];
      std::snprintf(two, sizeof two, "%02X", byte);
      hex += two;
    }
    out_ += std::string("\r\nM                               ") + marker + "\r\n";
    out_ += "B                               " + hex + "\r\n";
  }
  std::string out_;
};

}  // namespace updater::testing
