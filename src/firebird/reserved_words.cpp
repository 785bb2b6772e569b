#include "firebird/reserved_words.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "text/ascii_case.h"

namespace updater {
namespace {

struct ReservedWord {
  std::string_view word;
  // Already a keyword in 2.1 (a trigger's test of the action that fired it), and still valid
  // as such in Firebird 3: unquoted in a source it counts only where it can only be a name.
  bool trigger_context;
};

// The words that Firebird 3.0 refuses as unquoted names and Firebird 2.1 accepted.
//
// Where the list comes from: the Firebird 3.0 release notes' chapter "Reserved Words and
// Changes" is not among the pages available to us, so every word that Firebird 3.0 knows as a
// keyword was tried on Firebird 3.0.11 (isql, a database opened embedded): each word below is
// refused with "Token unknown" both as a column name (`create table t (ROW integer)`) and as
// a table name, and accepted double-quoted. From the words refused, those reserved in 2.1 were
// taken out, after these pages:
// - Firebird 2.1 Language Reference Update, chapter "Reserved words and keywords"
//   (firebirdsql.org/refdocs/langrefupd21-reskeywords.html): BOOLEAN, FALSE, TRUE and
//   UNKNOWN are "possibly reserved in future versions", not reserved in 2.1.
// - Firebird 2.5 Language Reference Update, "Reserved words and keywords", and the Firebird
//   2.5 release notes, "Reserved Words and Changes": SIMILAR and SQLSTATE are newly reserved
//   in 2.5, so not in 2.1; INSERTING, UPDATING and DELETING are non-reserved keywords, as
//   the Firebird 1.5 release notes ("New Reserved Words") already said.
// - Firebird 2.1's own keyword table (keywords.cpp, with its reserved flag): none of these
//   words is reserved there, and most are not keywords at all.
// LOCALTIME and LOCALTIMESTAMP came with Firebird 3.0.4 (and 2.5.9); RDB$RECORD_VERSION is
// the record version pseudo-column, new in 3.0.
constexpr ReservedWord kNewlyReserved[] = {
    {"BOOLEAN", false},
    {"CORR", false},
    {"COVAR_POP", false},
    {"COVAR_SAMP", false},
    {"DELETING", true},
    {"DETERMINISTIC", false},
    {"FALSE", false},
    {"INSERTING", true},
    {"LOCALTIME", false},
    {"LOCALTIMESTAMP", false},
    {"OFFSET", false},
    {"OVER", false},
    {"RDB$RECORD_VERSION", false},
    {"REGR_AVGX", false},
    {"REGR_AVGY", false},
    {"REGR_COUNT", false},
    {"REGR_INTERCEPT", false},
    {"REGR_R2", false},
    {"REGR_SLOPE", false},
    {"REGR_SXX", false},
    {"REGR_SXY", false},
    {"REGR_SYY", false},
    {"RETURN", false},
    {"ROW", false},
    {"SCROLL", false},
    {"SIMILAR", false},
    {"SQLSTATE", false},
    {"STDDEV_POP", false},
    {"STDDEV_SAMP", false},
    {"TRUE", false},
    {"UNKNOWN", false},
    {"UPDATING", true},
    {"VAR_POP", false},
    {"VAR_SAMP", false},
};

/// The row of exactly `word`, or null.
const ReservedWord* Find(std::string_view word) {
  for (const ReservedWord& row : kNewlyReserved)
    if (row.word == word) return &row;
  return nullptr;
}

std::string_view WithoutTrailingBlanks(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsWordCharacter(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

/// Where the quoted text that opens at `begin` ends: past its closing quote, a doubled quote
/// staying inside; the end of the source when it never closes. `content` gets the text
/// between the quotes, each doubled quote made single.
std::size_t QuotedEnd(std::string_view source, std::size_t begin, std::string& content) {
  const char quote = source[begin];
  std::size_t i = begin + 1;
  while (i < source.size()) {
    if (source[i] != quote) {
      content += source[i++];
    } else if (i + 1 < source.size() && source[i + 1] == quote) {
      content += quote;
      i += 2;
    } else {
      return i + 1;
    }
  }
  return i;
}

/// Where a comment that opens at `begin` ends: past its "*/", or past the end of its line
/// for "--"; the end of the source when it never closes.
std::size_t CommentEnd(std::string_view source, std::size_t begin) {
  const bool block = source[begin] == '/';
  const std::size_t close = source.find(block ? "*/" : "\n", begin + 2);
  if (close == std::string_view::npos) return source.size();
  return close + (block ? 2 : 1);
}

bool OpensComment(std::string_view source, std::size_t i) {
  const std::string_view two = source.substr(i, 2);
  return two == "/*" || two == "--";
}

/// Whether the word at `begin` follows a "." (a column of NEW, OLD or a table) or a ":" (a
/// variable or parameter), blanks between allowed: there it can only be a name.
bool FollowsNamePrefix(std::string_view source, std::size_t begin) {
  while (begin > 0 && static_cast<unsigned char>(source[begin - 1]) <= 32) --begin;
  return begin > 0 && (source[begin - 1] == '.' || source[begin - 1] == ':');
}

}  // namespace

bool IsNewlyReserved(std::string_view name) {
  return Find(WithoutTrailingBlanks(name)) != nullptr;
}

// The source is one that Firebird 2.1 compiled, so a word of the table that 2.1 did not know
// as a keyword can only be a name there, even where Firebird 3 would read it as a keyword
// (TRUE, RETURN, ROW...): every such word outside strings and comments is a use. Only the
// trigger's INSERTING, UPDATING and DELETING were keywords in 2.1 too; unquoted they count
// after "." or ":" alone.
std::vector<std::string> ReservedWordUses(std::string_view psql_source) {
  std::vector<std::string> uses;
  auto note = [&uses](const ReservedWord* row) {
    if (row != nullptr && std::find(uses.begin(), uses.end(), row->word) == uses.end())
      uses.emplace_back(row->word);
  };
  std::size_t i = 0;
  while (i < psql_source.size()) {
    const char c = psql_source[i];
    if (c == '\'' || c == '"') {
      std::string content;
      i = QuotedEnd(psql_source, i, content);
      if (c == '"') note(Find(WithoutTrailingBlanks(content)));
    } else if (OpensComment(psql_source, i)) {
      i = CommentEnd(psql_source, i);
    } else if (IsWordCharacter(c)) {
      std::size_t end = i;
      while (end < psql_source.size() && IsWordCharacter(psql_source[end])) ++end;
      if (IsLetter(c)) {
        const ReservedWord* row = Find(UpperAscii(std::string(psql_source.substr(i, end - i))));
        if (row != nullptr && (!row->trigger_context || FollowsNamePrefix(psql_source, i)))
          note(row);
      }
      i = end;
    } else {
      ++i;
    }
  }
  return uses;
}

}  // namespace updater
