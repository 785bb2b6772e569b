#pragma once

// The files of the recovery that a power cut must not leave half read: "key=value" lines, the
// last of which, "crc=<8 hex digits>", carries the CRC-32 of every byte before it. A file cut
// anywhere, filled with zeros, or saved again by an editor in another encoding fails the check.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace updater {

using Fields = std::vector<std::pair<std::string, std::string>>;

/// The CRC-32 of `bytes` (zlib's).
std::uint32_t Crc32(const std::string& bytes);
/// Eight lower-case hex digits.
std::string Hex8(std::uint32_t value);

/// Adds a line to text being written.
void AddField(std::string& text, const std::string& key, const std::string& value);
/// The text with its closing "crc=" line.
std::string WithChecksum(std::string text);

struct CheckedFields {
  Fields fields;    // in order, the "crc=" line left out
  std::string why;  // why the text cannot be trusted; "" when it can
};
/// The fields of a text written with WithChecksum; `why` says, in the words of the reports
/// ("o arquivo está vazio", ...), why it cannot be trusted.
CheckedFields ReadChecksummed(const std::string& bytes);

/// Why a text is no text the program wrote (empty, zeros, UTF-16): "" when it may be one.
std::string WhyNotText(const std::string& bytes);

/// The value of the first field `key`, nullptr when there is none.
const std::string* FieldValue(const Fields& fields, const std::string& key);

/// A field's value read as a whole number in `base` (no sign, no blanks); false for anything
/// else.
bool ReadFieldNumber(std::string_view text, std::uint64_t* number, int base = 10);

/// "a|b|c" split at each "|" (no Windows path holds one).
std::vector<std::string> SplitValue(const std::string& value);

}  // namespace updater
