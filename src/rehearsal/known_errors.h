#pragma once

// What a failed gbak restore or backup, or a failed isql script, says went wrong, read from the
// tool's output and put in a sentence a technician can act on. The known cases are told by the
// tool's own words:
// - a unique index over repeated keys ("attempt to store duplicate value (visible to active
//   transactions) in unique index "X""); Firebird 3 adds one of the keys ("Problematic key value
//   is (...)"), Firebird 2.1 none, and the database can count them (duplicate_keys.h);
// - a NULL in a NOT NULL column on restore ("validation error for column ..., value "*** null
//   ***""): Firebird 3 names the column with its table ("CLIENTE"."UF"), 2.1 the column alone,
//   whose table is then the one gbak -v was restoring;
// - a text its character set does not admit ("Malformed string", "Cannot transliterate character
//   between character sets"): named by the object gbak -v was restoring;
// - compiled code (BLR) a restore refuses ("invalid request BLR at offset N" and what it lacks):
//   gbak checks the code when it commits the metadata, after the objects, and names none, so the
//   object named is the last view, procedure, trigger, function or package it restored.
// Anything else is given in the tool's own words: gbak's first error with its detail lines,
// without the "gbak: ERROR:" prefixes; isql's first failed statement. Firebird 2.1's isql heads
// a failed statement with "Statement failed, SQLCODE = -803" where Firebird 3's has "Statement
// failed, SQLSTATE = 23000", and prints no key value; the rest of these words are alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rehearsal/duplicate_keys.h"
#include "rehearsal/restored_object.h"

namespace updater {

enum class KnownError { None, DuplicateKey, NullInNotNullColumn, MalformedString, RejectedCode };

/// The tool whose output it is, as its lines show.
enum class FailedTool { Unknown, Gbak, Isql };

struct ToolError {
  KnownError known = KnownError::None;
  FailedTool tool = FailedTool::Unknown;
  /// The tool's words: its first error, or for a known case the lines that tell it; from a tool
  /// that is neither, its last line. "" when gbak printed no error line or the output is blank.
  std::string words;
  std::string index;   // DuplicateKey: the unique index
  std::string key;     // DuplicateKey: the key Firebird 3 names, ("DOC" = '123'); "" from 2.1
  std::string table;   // NullInNotNullColumn: "" when neither gbak's words nor its listing tell it
  std::string column;  // NullInNotNullColumn
  RestoredObject object;  // MalformedString, RejectedCode: kind None when gbak listed nothing
};

/// Reads the output (standard output and error as one) of a tool that failed.
ToolError ReadToolError(std::string_view tool_output);

/// The sentence for the error; for repeated keys, with the index's key and the number of
/// repeated keys when the database gave them. "" without words, for the caller to say how the
/// tool ended instead (RunProblem).
std::string KnownErrorSentence(const ToolError& error,
                               const std::optional<IndexKey>& index_key = std::nullopt,
                               std::optional<std::uint64_t> repeated_keys = std::nullopt);
/// The sentence for a tool's output, from its words alone.
std::string KnownErrorSentence(std::string_view tool_output);

}  // namespace updater
