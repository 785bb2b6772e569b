/*
 * Checks the search for words that became reserved after Firebird 2.1, which would break names and
 * sources carried over from it. IsNewlyReserved judges one stored name, while ReservedWordUses
 * scans a whole source text and returns the words it uses. Both work on text alone, with no
 * database.
 */
#include "firebird/reserved_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater {
namespace {

// Trailing spaces are padding and are ignored, but a leading space is part of the name. Case
// counts: "ROW   " matches and "Row" does not.
TEST(ReservedWords, NamesAsTheSystemTablesStoreThem) {
  struct Case {
    const char* name;
    bool expected;
  } cases[] = {
      {"ROW", true},
      {"ROW                            ", true},
      {"OFFSET ", true},
      {"TRUE", true},
      {"RDB$RECORD_VERSION", true},
      {"LOCALTIMESTAMP", true},
      {"INSERTING", true},
      {"SIMILAR", true},
      {"SQLSTATE   ", true},
      // Stored in lower or mixed case: created quoted, and written quoted anyway.
      {"row", false},
      {"Row", false},
      // Reserved in 2.1 already, or not at all.
      {"ROWS", false},
      {"ROW_COUNT", false},
      {"SELECT", false},
      {"CUSTOMERS", false},
      {"MY_OFFSET", false},
      {"OFFSET$", false},
      {" ROW", false},
      {"", false},
      {"   ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNewlyReserved(c.name), c.expected) << c.name;
}

TEST(ReservedWords, UsesInProcedureTriggerAndViewSources) {
  using Words = std::vector<std::string>;
  struct Case {
    const char* source;
    // In capitals whatever the source's case, without repeats and in the order of first use.
    // Quoted and plain uses share one list: "OFFSET", row, "OFFSET" gives OFFSET, ROW.
    Words expected;
  } cases[] = {
      {"", {}},
      {"   \r\n  ", {}},
      {"begin suspend; end", {}},
      // Unquoted, in any case.
      {"select row from t", {"ROW"}},
      {"select Offset, ROW from t", {"OFFSET", "ROW"}},
      {"begin x = :return; end", {"RETURN"}},
      {"where active = true or flag = false", {"TRUE", "FALSE"}},
      // Each once, in the order of first use.
      {"select row, offset, row, true, offset from t", {"ROW", "OFFSET", "TRUE"}},
      {"begin scroll = 1; unknown = scroll + over; end", {"SCROLL", "UNKNOWN", "OVER"}},
      // Word boundaries.
      {"select rows, row_count, my_offset, offset$, offset1, _row from t", {}},
      {"select t.row_x, rowrow, xrow from t", {}},
      {"select t.row from t", {"ROW"}},
      {"x=row+1;y=(offset)", {"ROW", "OFFSET"}},
      {"select 1row from t", {}},
      {"select rdb$record_version from t", {"RDB$RECORD_VERSION"}},
      // In string literals, with '' inside.
      {"x = 'row';", {}},
      {"x = 'it''s a row';", {}},
      {"x = 'it''s'; y = row;", {"ROW"}},
      {"x = ''''; y = offset;", {"OFFSET"}},
      {"x = 'never closed row", {}},
      // In comments.
      {"/* row */ select 1 from t", {}},
      {"/* multi\nline row\n*/ x = offset;", {"OFFSET"}},
      {"-- row\nx = offset;", {"OFFSET"}},
      {"x = 1; -- the row, the offset", {}},
      {"/* a comment that never ends row", {}},
      {"x = '/* not a comment */ -- nor this' + row;", {"ROW"}},
      {"/* 'not a string */ x = row;", {"ROW"}},
      {"-- 'not a string\nx = row;", {"ROW"}},
      {"x = 4 - -1; y = row;", {"ROW"}},
      // Double-quoted names count when they match exactly.
      {"select \"ROW\" from t", {"ROW"}},
      {"select \"row\", \"Offset\" from t", {}},
      {"select \"ROWS\", \"MY ROW\" from t", {}},
      {"select \"SAY \"\"ROW\"\"\" from t", {}},
      {"select \"\"\"ROW\"\"\" from t", {}},
      {"select \"ROW \" from t", {"ROW"}},
      {"select \"never closed ROW", {}},
      {"select \"OFFSET\", row, \"OFFSET\" from t", {"OFFSET", "ROW"}},
      {"x = '\"ROW\"';", {}},
      {"select \"it's\", offset from t", {"OFFSET"}},
      // The trigger's own tests of its action were keywords in 2.1 and stay valid.
      {"if (inserting) then new.id = 1; else if (UPDATING or deleting) then exit;", {}},
      {"new.inserting = 1; x = :updating; y = old. deleting;",
       {"INSERTING", "UPDATING", "DELETING"}},
      {"select \"INSERTING\" from t", {"INSERTING"}},
  };
  // INSERTING, UPDATING and DELETING depend on what precedes them: alone they are the trigger's
  // tests and are left out, but after a dot or colon, even with a space as in "old. deleting", or
  // in double quotes, they are names and count.
  for (const Case& c : cases) EXPECT_EQ(ReservedWordUses(c.source), c.expected) << c.source;
}

}  // namespace
}  // namespace updater
