#pragma once

// The look at the texts that step 51's restore converts: the names and text blobs of the
// metadata, and every value of every UNICODE_FSS column of the user tables. One run of isql on
// a script that connects by itself reads their raw bytes (cast to OCTETS, which isql prints in
// hexadecimal, so that no code page on the way can change them) and the reader takes isql's
// answer as it streams: it keeps each metadata text's fingerprint and each column's counts and
// digests, never the values, so that memory stays flat on a database with millions of them.
// isql's answer goes to the program only: the customer's data never reaches the run log.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "firebird/text_bytes.h"
#include "credentials.h"
#include "firebird/command_runner.h"
#include "firebird/list_mode_rows.h"
#include "host/secret_files.h"
#include "run_state.h"
#include "text/chunked_lines.h"

namespace updater {

/// What is known of one text without keeping it: its kind and the hashes of what each way of
/// restoring it gives.
struct TextPrint {
  TextKind kind = TextKind::Ascii;
  bool win1252_punctuation = false;
  std::uint64_t as_is = 0;       // the bytes kept
  std::uint64_t from_iso = 0;    // converted from ISO8859_1
  std::uint64_t from_win = 0;    // converted from WIN1252
  std::uint64_t HashAfter(RestoreCharset charset) const;
};
TextPrint PrintOf(std::string_view bytes);

/// One metadata text: what kind of text (a code of the script, see MetadataTextLabel), the
/// object it belongs to (`owner` for a column or parameter, "" otherwise) and its print. Names
/// are raw bytes without the padding of their CHAR columns.
struct MetadataText {
  std::string code;
  std::string owner;
  std::string name;
  TextPrint print;
};

/// The non-null values of one UNICODE_FSS column: how many of each kind, and an order-free
/// digest (the count and the sum of the values' hashes) of each way of restoring them.
struct ColumnValues {
  std::string table;
  std::string column;
  std::uint64_t values = 0;
  std::uint64_t utf8 = 0, code_page = 0, unconvertible = 0;
  bool win1252_punctuation = false;  // a value in the client's code page holds 0x80 to 0x9F
  std::uint64_t sum_as_is = 0, sum_from_iso = 0, sum_from_win = 0;
  std::uint64_t SumAfter(RestoreCharset charset) const;
};

struct TextLook {
  bool complete = false;  // isql answered the whole script
  std::string error;      // isql's words about the first statement that failed, if any
  std::vector<MetadataText> metadata;
  std::vector<ColumnValues> columns;
};

/// "descrição da tabela CLIENTE", "fonte do procedimento SP_X", "nome da coluna CLIENTE.OBS":
/// how a report names a metadata text (the names shown as Displayable).
std::string MetadataTextLabel(const MetadataText& text);
/// "CLIENTE.OBS".
std::string ColumnLabel(const ColumnValues& column);

/// The queries of the look (without the CONNECT): one EXECUTE BLOCK that reads only, for
/// isql's list mode.
std::string TextLookQueries();

/// Reads isql's answer to the script chunk by chunk.
class TextLookReader {
 public:
  void Feed(std::string_view chunk);
  /// Takes the last line; gives what was read.
  TextLook Finish();

 private:
  void TakeLine(std::string_view line);
  void TakeRow(char marker, std::string bytes);
  void EndText();

  TextLook look_;
  ChunkedLines lines_;
  ListModeRows rows_;
  bool in_text_ = false;          // bytes of a text are being gathered
  bool in_column_ = false;        // the texts are the values of the last column listed
  std::string text_;
};

/// Which database the look reads and through which kit's isql (2.1: "127.0.0.1/3052:", 3.0:
/// "127.0.0.1/3053:"). SYSDBA logs in with LegacySysdbaPassword; database triggers do not fire.
struct TextLookTarget {
  bool firebird3 = false;
  std::string database;  // bare path
};

/// "Não foi possível ler os textos do banco de dados <path> no Firebird 2.1 (<isql's words>).":
/// a look that did not come to its end.
std::string UnreadTextsMessage(const TextLookTarget& target, const TextLook& look);

/// Writes the script `{AppDir}\__textos.dat`, runs it with isql (nothing on the console, only
/// the command and the trailer in the run log) and deletes it as soon as isql returns.
TextLook LookAtTexts(ToolRunner& tools, SecretFiles& secrets, const RunState& state,
                     const Credentials& credentials, const TextLookTarget& target);

}  // namespace updater
