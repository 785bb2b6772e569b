/*
 * Splits the text of an `isql -x` extraction into statements and names the object each one
 * concerns. MetadataStatements walks the text once, keeping the current terminator and line
 * number, and hands each statement's text to SetTermOf and then to ObjectOf, which reads only its
 * leading words. CreateDatabaseOf uses the same split to find the dialect, then searches the raw
 * text for the comment that describes the database, because the split leaves comments out. No
 * state outlives a call.
 */
#include "rehearsal/extracted_metadata.h"

#include <cstddef>

#include "rehearsal/sql_words.h"
#include "text/sql_text.h"
#include "text/trim.h"

namespace updater {
namespace {

template <std::size_t N>
bool IsOneOf(const SqlWord& word, const std::string_view (&keywords)[N]) {
  for (std::string_view keyword : keywords)
    if (word.Is(keyword)) return true;
  return false;
}

struct KindWord {
  std::string_view word;
  ObjectKind kind;
};
// GENERATOR and SEQUENCE are two words for the same object and share a kind. CHARACTER stands for
// CHARACTER SET, whose second word is skipped through kAfterKind.
constexpr KindWord kKindWords[] = {
    {"TABLE", ObjectKind::Table},         {"VIEW", ObjectKind::View},
    {"PROCEDURE", ObjectKind::Procedure}, {"TRIGGER", ObjectKind::Trigger},
    {"DOMAIN", ObjectKind::Domain},       {"EXCEPTION", ObjectKind::Exception},
    {"GENERATOR", ObjectKind::Generator}, {"SEQUENCE", ObjectKind::Generator},
    {"INDEX", ObjectKind::Index},         {"FUNCTION", ObjectKind::Function},
    {"PACKAGE", ObjectKind::Package},     {"ROLE", ObjectKind::Role},
    {"COLLATION", ObjectKind::Collation}, {"CHARACTER", ObjectKind::CharacterSet},
};

// The words between CREATE (or ALTER) and the kind of object: a temporary table's, an index's.
constexpr std::string_view kBeforeKind[] = {"GLOBAL",    "TEMPORARY", "UNIQUE",    "ASC",
                                            "ASCENDING", "DESC",      "DESCENDING"};
// The words that may follow a kind before the name: a package's body, a character set.
constexpr std::string_view kAfterKind[] = {"BODY", "SET"};
// The words of GRANT ... ON and COMMENT ON that say what kind of object the name is.
constexpr std::string_view kKindsAfterOn[] = {
    "TABLE",    "VIEW",      "PROCEDURE", "TRIGGER",  "DOMAIN", "EXCEPTION", "GENERATOR",
    "SEQUENCE", "INDEX",     "FUNCTION",  "EXTERNAL", "FILTER", "PACKAGE",   "BODY",
    "ROLE",     "COLLATION", "CHARACTER", "SET",      "COLUMN", "PARAMETER", "DATABASE"};

// An empty name with kind None means the statement was not recognised; it is still kept in the
// list of statements.
struct Named {
  ObjectKind kind = ObjectKind::None;
  std::string name;
};

/// After CREATE, ALTER or RECREATE: the kind of object and its name.
Named CreatedObject(SqlWords& words) {
  SqlWord word = words.Next();
  while (IsOneOf(word, kBeforeKind)) word = words.Next();
  for (const KindWord& kind : kKindWords) {
    if (!word.Is(kind.word)) continue;
    word = words.Next();
    while (IsOneOf(word, kAfterKind)) word = words.Next();
    return {kind.kind, word.text};
  }
  return {};
}

/// After GRANT ... ON or COMMENT ON: the object's name, past the words that give its kind.
std::string NameAfterOn(SqlWords& words) {
  SqlWord word = words.Next();
  while (IsOneOf(word, kKindsAfterOn)) word = words.Next();
  // `COMMENT ON DATABASE IS ...` has no name: DATABASE is skipped as a kind, and the IS that
  // follows must not be taken for one.
  return word.Is("IS") ? std::string() : word.text;
}

Named ObjectOf(std::string_view text) {
  SqlWords words(text);
  const SqlWord first = words.Next();
  if (first.Is("CREATE") || first.Is("ALTER") || first.Is("RECREATE")) {
    // Looks ahead on a copy, so that `words` moves only when both OR and ALTER are there. With
    // `CREATE TABLE T` the copy uses up TABLE while `words` still stands before it.
    SqlWords after = words;
    if (after.Next().Is("OR") && after.Next().Is("ALTER")) words = after;
    return CreatedObject(words);
  }
  if (first.Is("DECLARE")) {
    const SqlWord second = words.Next();
    if (second.Is("FILTER")) return {ObjectKind::Filter, words.Next().text};
    if (second.Is("EXTERNAL") && words.Next().Is("FUNCTION"))
      return {ObjectKind::ExternalFunction, words.Next().text};
    return {};
  }
  if (first.Is("SET")) {
    if (words.Next().Is("GENERATOR")) return {ObjectKind::Generator, words.Next().text};
    return {};
  }
  if (first.Is("GRANT")) {
    const SqlWord granted = words.Next();
    // Whichever of ON and TO comes first decides: `GRANT SELECT ON T TO U` gives T, while `GRANT R
    // TO U` has no ON and gives R, the first word after GRANT. An empty word marks the end of the
    // text.
    for (SqlWord word = granted; !word.text.empty(); word = words.Next()) {
      if (word.Is("ON")) return {ObjectKind::Privilege, NameAfterOn(words)};
      if (word.Is("TO")) return {ObjectKind::Privilege, granted.text};  // a role granted
    }
    return {ObjectKind::Privilege, ""};
  }
  if (first.Is("COMMENT") && words.Next().Is("ON"))
    return {ObjectKind::Comment, NameAfterOn(words)};
  return {};
}

/// The terminator a `SET TERM <new> <old>` statement sets; nothing for any other statement.
std::optional<std::string> SetTermOf(std::string_view text) {
  SqlWords words(text);
  if (!words.Next().Is("SET") || !words.Next().Is("TERM")) return std::nullopt;
  const std::string rest = Trim(std::string(text.substr(words.Position())));
  const std::size_t end = rest.find_first_of(" \t\r\n");
  // The terminator returned is never empty. An empty one would match at every position in
  // MetadataStatements, which would then stop advancing.
  if (rest.empty()) return std::nullopt;
  // With ";" in force, `SET TERM ^ ;` arrives here without its last semicolon, so the rest is "^".
  // When a blank follows the new terminator, what comes after it is ignored.
  return rest.substr(0, end);
}

/// A number of at most nine digits; nothing for any other word.
std::optional<std::uint32_t> NumberOf(const std::string& word) {
  if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  // Nine digits reach at most 999999999, which fits in 32 bits, so stoul cannot overflow here.
  return static_cast<std::uint32_t>(std::stoul(word));
}

// Counts line breaks from `begin` up to but not including `end`, so adjoining ranges can be added
// without counting one twice.
int LinesIn(std::string_view text, std::size_t begin, std::size_t end) {
  int lines = 0;
  for (std::size_t i = begin; i < end; ++i)
    if (text[i] == '\n') ++lines;
  return lines;
}

}  // namespace

// The dialect is not part of this text; it stays in its own field for whoever writes the script.
std::string CreateDatabase::Statement(const std::string& path) const {
  return "CREATE DATABASE " + SqlLiteral(path) + " PAGE_SIZE " + std::to_string(page_size) +
         " DEFAULT CHARACTER SET " + charset + ";";
}

std::optional<CreateDatabase> CreateDatabaseOf(std::string_view extracted) {
  CreateDatabase created;
  for (const MetadataStatement& statement : MetadataStatements(extracted)) {
    SqlWords words(statement.text);
    if (words.Next().Is("SET") && words.Next().Is("SQL") && words.Next().Is("DIALECT")) {
      // Only the first SET SQL DIALECT counts. If there is none, or its number cannot be read, the
      // struct's default of 3 stays.
      if (const std::optional<std::uint32_t> dialect = NumberOf(words.Next().text))
        created.dialect = static_cast<int>(*dialect);
      break;
    }
  }
  // Goes through the comments from the top until one begins with CREATE DATABASE; that one settles
  // the result, whether or not its page size can be read.
  for (std::size_t begin = extracted.find("/*"); begin != std::string_view::npos;
       begin = extracted.find("/*", begin + 2)) {
    const std::size_t end = PastComment(extracted, begin);
    const std::string_view comment = extracted.substr(begin + 2, end - begin - 2);
    SqlWords words(comment);
    if (!words.Next().Is("CREATE") || !words.Next().Is("DATABASE")) continue;
    // The path may hold any word: what describes the database follows its closing quote.
    SqlWords shape(comment.substr(comment.rfind('\'') + 1));
    for (SqlWord word = shape.Next(); !word.text.empty(); word = shape.Next()) {
      if (word.Is("PAGE_SIZE")) {
        created.page_size = NumberOf(shape.Next().text).value_or(0);
      } else if (word.Is("SET")) {
        created.charset = shape.Next().text;
      }
    }
    // Zero stands for a page size that was absent or unreadable, and no database can be described
    // without it. A missing character set is no obstacle: it becomes NONE.
    if (created.page_size == 0) return std::nullopt;
    if (created.charset.empty()) created.charset = "NONE";
    return created;
  }
  return std::nullopt;
}

std::vector<MetadataStatement> MetadataStatements(std::string_view extracted) {
  std::vector<MetadataStatement> statements;
  std::string terminator = ";";
  int line = 1;
  std::size_t pos = 0;
  for (;;) {
    SqlWords before(extracted.substr(pos));
    // Position, before any word is taken, stands past leading blanks and comments, so a statement
    // begins at its first word and comments between statements drop out.
    const std::size_t begin = pos + before.Position();
    if (begin >= extracted.size()) break;
    line += LinesIn(extracted, pos, begin);
    std::size_t end = begin;
    // The terminator is tested before quotes and comments at each position, and those are then
    // jumped whole. In `INSERT ... 'a;b';` the semicolon inside the quotes is never looked at, and
    // the statement ends at the last one.
    while (end < extracted.size() && extracted.compare(end, terminator.size(), terminator) != 0) {
      if (extracted[end] == '\'' || extracted[end] == '"') {
        end = PastQuoted(extracted, end);
      } else if (CommentAt(extracted, end)) {
        end = PastComment(extracted, end);
      } else {
        ++end;
      }
    }
    if (end >= extracted.size()) break;  // text after the last terminator: isql runs none of it
    const std::string text = TrimEnd(std::string(extracted.substr(begin, end - begin)));
    // The statement's first line is kept before `line` moves on past its text. SET TERM statements
    // pass through here too, so the lines they take up still count for those that follow.
    const int begin_line = line;
    line += LinesIn(extracted, begin, end);
    pos = end + terminator.size();
    if (const std::optional<std::string> set = SetTermOf(text)) {
      // The new terminator applies from the next statement on. After `SET TERM ^ ;` a procedure's
      // inner semicolons no longer split it, until `SET TERM ; ^` brings the semicolon back.
      terminator = *set;
      continue;
    }
    const Named object = ObjectOf(text);
    // The terminator is stored with the statement because its text leaves it out, and a body
    // holding semicolons can only be run again under a different one.
    statements.push_back({object.kind, object.name, begin_line, text, terminator});
  }
  return statements;
}

}  // namespace updater
