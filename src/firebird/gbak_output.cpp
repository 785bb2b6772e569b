#include "firebird/gbak_output.h"

#include <algorithm>
#include <cctype>

#include "text/trim.h"

namespace updater {
namespace {

// gbak starts every line of its verbose output with its own name.
constexpr std::string_view kToolPrefix = "gbak:";

// The phrases of Firebird 3's gbak (and 2.1's) that the reader looks for.
constexpr std::string_view kTableHeaders[] = {"writing data for table ",
                                              "restoring data for table "};
constexpr std::string_view kRecordCountTails[] = {" records written", " records restored"};
constexpr std::string_view kIndexHeaders[] = {"writing index ", "restoring index "};
// "writing generator GEN value 42" (a backup), "restoring generator GEN value: 42" (a restore).
constexpr std::string_view kGeneratorHeaders[] = {"writing generator ", "restoring generator "};
constexpr std::string_view kGeneratorValues[] = {" value ", " value: "};
constexpr std::string_view kCannotCommitIndex = "cannot commit index ";
constexpr std::string_view kBuildingIndex = "activating and creating deferred index ";
constexpr std::string_view kIndexFailedBefore = "Index \"";
constexpr std::string_view kIndexFailedAfter = "\" failed to activate because:";
constexpr std::string_view kNotOnline =
    "Database is not online due to failure to activate one or more indices.";

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

/// The rest of `line` after one of `headers`, trimmed; "" when none starts it.
std::string AfterHeader(std::string_view line, const std::string_view (&headers)[2]) {
  for (std::string_view header : headers) {
    if (StartsWith(line, header)) return Trim(std::string(line.substr(header.size())));
  }
  return "";
}

/// The count of "N records written" or "N records restored"; false for any other line.
bool ReadRecordCount(std::string_view line, std::uint64_t* count) {
  for (std::string_view tail : kRecordCountTails) {
    if (!EndsWith(line, tail)) continue;
    const std::string_view digits = line.substr(0, line.size() - tail.size());
    if (digits.empty() || digits.size() > 19 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      return false;
    }
    *count = std::stoull(std::string(digits));
    return true;
  }
  return false;
}

/// A generator's line; false for any other line. The name may hold blanks (a quoted name): the
/// value follows the last " value".
bool ReadGenerator(std::string_view line, GeneratorValue* generator) {
  for (int kind = 0; kind < 2; ++kind) {
    if (!StartsWith(line, kGeneratorHeaders[kind])) continue;
    const std::string_view rest = line.substr(kGeneratorHeaders[kind].size());
    const std::size_t at = rest.rfind(kGeneratorValues[kind]);
    if (at == std::string_view::npos) return false;
    std::string digits(rest.substr(at + kGeneratorValues[kind].size()));
    const bool negative = !digits.empty() && digits[0] == '-';
    const std::string_view number = std::string_view(digits).substr(negative ? 1 : 0);
    if (number.empty() || number.size() > 19 ||
        !std::all_of(number.begin(), number.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      return false;
    }
    generator->name = std::string(rest.substr(0, at));
    generator->value = std::stoll(digits);
    return true;
  }
  return false;
}

}  // namespace

void GbakOutput::Feed(std::string_view chunk) {
  lines_.Feed(chunk, [this](std::string_view line) { TakeLine(line); });
}

void GbakOutput::Finish() {
  lines_.Finish([this](std::string_view line) { TakeLine(line); });
}

void GbakOutput::TakeLine(std::string_view raw) {
  std::string line = Trim(std::string(raw));
  if (!StartsWith(line, kToolPrefix)) return;
  line = Trim(line.substr(kToolPrefix.size()));

  std::uint64_t count = 0;
  GeneratorValue generator;
  if (ReadGenerator(line, &generator)) {
    generators_.push_back(std::move(generator));
  } else if (std::string table = AfterHeader(line, kTableHeaders); !table.empty()) {
    tables_.push_back({table, 0});
  } else if (ReadRecordCount(line, &count)) {
    // A count belongs to the table listed last; a large table has progress lines before its
    // total, and the last one counts.
    if (!tables_.empty()) tables_.back().records = count;
  } else if (std::string index = AfterHeader(line, kIndexHeaders); !index.empty()) {
    indices_.push_back(index);
  } else if (StartsWith(line, kBuildingIndex)) {
    ++indices_built_;
  } else if (StartsWith(line, kCannotCommitIndex)) {
    inactive_indices_.push_back(Trim(line.substr(kCannotCommitIndex.size())));
  } else if (StartsWith(line, kIndexFailedBefore) && EndsWith(line, kIndexFailedAfter)) {
    inactive_indices_.push_back(line.substr(
        kIndexFailedBefore.size(),
        line.size() - kIndexFailedBefore.size() - kIndexFailedAfter.size()));
  } else if (line == kNotOnline) {
    inactive_indices_.push_back("");
  }
}

std::uint64_t GbakOutput::TotalRecords() const {
  std::uint64_t total = 0;
  for (const TableCount& table : tables_) total += table.records;
  return total;
}

const TableCount* GbakOutput::FindTable(const std::string& name) const {
  for (const TableCount& table : tables_)
    if (table.name == name) return &table;
  return nullptr;
}

std::uint64_t GbakOutput::RecordsOf(const std::string& table) const {
  const TableCount* found = FindTable(table);
  return found ? found->records : 0;
}

bool GbakOutput::HasIndex(const std::string& name) const {
  return std::find(indices_.begin(), indices_.end(), name) != indices_.end();
}

}  // namespace updater
