#include "rehearsal/column_digests.h"

#include <map>
#include <set>
#include <utility>

namespace updater {
namespace {

// --- The script ---------------------------------------------------------------------------------
//
// One EXECUTE BLOCK returns rows of two columns, M (what the row is) and B (bytes, which isql's
// list mode prints in hexadecimal):
//   T  a user table begins (not a view, not external): B is its name
//   P  a pass over the table's rows begins; the columns it reads follow, in the order of the
//      values in each of its rows:
//        C  a column read as it is            U  a UNICODE_FSS text column
//        F  a floating-point column, whose values follow those of the C and U columns
//   R  one row of the table: B holds one value for each column of the pass, each either
//        N              NULL
//        =<text>;       a canonical text (numbers, dates and times), which holds no ';'
//        <length>:<bytes>  the raw bytes of a text (a CHAR without its trailing blanks)
//   D  a column read on its own, value by value (a blob, or a text too long for a pass's row);
//   X  the same for a UNICODE_FSS text; then, for each row,
//        Z  a NULL                           L  a value: B is its length in bytes, in digits
//        V  a piece of that value (at most 32 000 bytes; none for an empty one)
//   E  the end of the answer
// A pass takes the columns in their order while its row stays within 30 000 bytes, its
// statement within 28 000 characters and its floating-point columns within eight; the columns
// it could not take go to the next pass. Most tables are read in one pass, each row once,
// instead of once for each column. Arrays are left out (PSQL cannot read them), and so are
// COMPUTED BY columns, which hold nothing of their own.
//
// Only what both versions write alike is read, and only through the engine: isql's own way of
// showing a value is not the same in 2.1 and 3.0 (dates in dialect 1, the digits of a float),
// so every value reaches isql as OCTETS, which it prints in hexadecimal.
//  - Integers and decimals (SMALLINT, INTEGER, BIGINT and the NUMERIC and DECIMAL stored in
//    them): CAST to VARCHAR, the engine's own integer conversion, exact, with the decimals of
//    the scale ("-0.50", "12.5000").
//  - Dates and times: built from EXTRACT as YYYY-MM-DD and HH:MM:SS.FFFF (the seconds with
//    their four decimals, all the engine keeps). A CAST of a TIMESTAMP follows the statement's
//    dialect ("05-JAN-2024 ..." in dialect 1), so its text could differ with where it is run.
//  - Floats (FLOAT, DOUBLE PRECISION, and a dialect-1 NUMERIC stored as a double): a CAST
//    writes 16 digits through the C runtime's printf, which is not exact and not the same in
//    every runtime, and 2.1's 32-bit engine computes on the x87 in extended precision where
//    3.0's uses SSE, so an inexact step could round apart. The value is therefore scaled by
//    powers of two, which is exact in any precision, to a mantissa from 2^52 to 2^53 and its
//    exponent, and the mantissa is cut in two INTEGER halves of 26 bits by FLOOR, exact too:
//    "=<sign><high>,<low>p<exponent>;". No BIGINT: a block on a dialect-1 database may not
//    declare one.
//  - CHAR and VARCHAR: their bytes, cast to OCTETS; a CHAR's padding is left out, since a
//    restore may pad it otherwise.
//  - Blobs: their length and their bytes in SUBSTRING pieces, since isql cannot cast a longer
//    blob to a string.
// Names are quoted as the looks quote them, except on a dialect-1 database: EXECUTE STATEMENT
// prepares its statement in the database's dialect, where a double-quoted name does not parse
// (seen on Firebird 3), and such a database holds only names that need no quotes.
constexpr const char kQueries[] = R"(SET LIST ON;
SET TERM ^ ;
EXECUTE BLOCK RETURNS (M CHAR(1), B VARCHAR(32000) CHARACTER SET OCTETS) AS
  DECLARE DL SMALLINT;
  DECLARE O VARCHAR(100) CHARACTER SET OCTETS;
  DECLARE N VARCHAR(100) CHARACTER SET OCTETS;
  DECLARE QT VARCHAR(31) CHARACTER SET UNICODE_FSS;
  DECLARE QC VARCHAR(31) CHARACTER SET UNICODE_FSS;
  DECLARE TN VARCHAR(200) CHARACTER SET NONE;
  DECLARE CN VARCHAR(300) CHARACTER SET NONE;
  DECLARE LP INTEGER;
  DECLARE LC VARCHAR(31) CHARACTER SET UNICODE_FSS;
  DECLARE CP INTEGER;
  DECLARE Y SMALLINT;
  DECLARE ST SMALLINT;
  DECLARE CS SMALLINT;
  DECLARE W INTEGER;
  DECLARE MK CHAR(1);
  DECLARE MORE SMALLINT;
  DECLARE NC SMALLINT;
  DECLARE NF SMALLINT;
  DECLARE K SMALLINT;
  DECLARE WIDTH INTEGER;
  DECLARE X VARCHAR(4000) CHARACTER SET NONE;
  DECLARE S VARCHAR(30000) CHARACTER SET NONE;
  DECLARE SF VARCHAR(4000) CHARACTER SET NONE;
  DECLARE TXT VARCHAR(31000) CHARACTER SET OCTETS;
  DECLARE F1 DOUBLE PRECISION;
  DECLARE F2 DOUBLE PRECISION;
  DECLARE F3 DOUBLE PRECISION;
  DECLARE F4 DOUBLE PRECISION;
  DECLARE F5 DOUBLE PRECISION;
  DECLARE F6 DOUBLE PRECISION;
  DECLARE F7 DOUBLE PRECISION;
  DECLARE F8 DOUBLE PRECISION;
  DECLARE D DOUBLE PRECISION;
  DECLARE C16 DOUBLE PRECISION;
  DECLARE C26 DOUBLE PRECISION;
  DECLARE C52 DOUBLE PRECISION;
  DECLARE C53 DOUBLE PRECISION;
  DECLARE FH INTEGER;
  DECLARE FL INTEGER;
  DECLARE FE INTEGER;
  DECLARE G VARCHAR(1);
  DECLARE T0 BLOB SUB_TYPE 0;
  DECLARE T1 BLOB SUB_TYPE 1 CHARACTER SET OCTETS;
  DECLARE P INTEGER;
  DECLARE L INTEGER;
BEGIN
  SELECT MON$SQL_DIALECT FROM MON$DATABASE INTO :DL;
  C16 = 65536; C26 = 67108864; C52 = C26 * C26; C53 = C52 * 2;
  FOR SELECT R.RDB$RELATION_NAME, TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R
    WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL
      AND R.RDB$EXTERNAL_FILE IS NULL
    INTO :O, :QT DO
  BEGIN
    M = 'T'; B = O; SUSPEND;
    TN = QT;
    IF (DL > 1) THEN TN = '"' || REPLACE(QT, '"', '""') || '"';
    LP = -1; LC = ''; MORE = 1;
    WHILE (MORE = 1) DO
    BEGIN
      MORE = 0; NC = 0; NF = 0; WIDTH = 0; S = ''; SF = '';
      FOR SELECT RF.RDB$FIELD_NAME, TRIM(RF.RDB$FIELD_NAME), COALESCE(RF.RDB$FIELD_POSITION, 0),
          F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, COALESCE(F.RDB$CHARACTER_SET_ID, 0)
        FROM RDB$RELATION_FIELDS RF
        JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
        WHERE RF.RDB$RELATION_NAME = :QT AND F.RDB$COMPUTED_BLR IS NULL
          AND F.RDB$DIMENSIONS IS NULL
          AND (F.RDB$FIELD_TYPE IN (7, 8, 16, 10, 27, 12, 13, 35)
            OR (F.RDB$FIELD_TYPE IN (14, 37) AND F.RDB$FIELD_LENGTH <= 8000))
          AND (COALESCE(RF.RDB$FIELD_POSITION, 0) > :LP
            OR (COALESCE(RF.RDB$FIELD_POSITION, 0) = :LP AND RF.RDB$FIELD_NAME > :LC))
        ORDER BY 3, 1
        INTO :N, :QC, :CP, :Y, :W, :CS DO
      BEGIN
        CN = QC;
        IF (DL > 1) THEN CN = '"' || REPLACE(QC, '"', '""') || '"';
        IF (Y IN (10, 27)) THEN
        BEGIN
          IF (NF = 8) THEN BEGIN MORE = 1; LEAVE; END
          NF = NF + 1;
          SF = SF || ', ' || CN;
          MK = 'F';
        END
        ELSE
        BEGIN
          IF (Y IN (7, 8, 16)) THEN
          BEGIN
            X = '''='' || CAST(' || CN || ' AS VARCHAR(40)) || '';''';
            W = 42;
          END
          ELSE IF (Y IN (12, 13, 35)) THEN
          BEGIN
            X = '';
            IF (Y <> 13) THEN
              X = 'LPAD(CAST(EXTRACT(YEAR FROM ' || CN || ') AS VARCHAR(4)), 4, ''0'')'
                || ' || ''-'' || LPAD(CAST(EXTRACT(MONTH FROM ' || CN
                || ') AS VARCHAR(2)), 2, ''0'') || ''-'' || LPAD(CAST(EXTRACT(DAY FROM ' || CN
                || ') AS VARCHAR(2)), 2, ''0'')';
            IF (Y = 35) THEN X = X || ' || '' '' || ';
            IF (Y <> 12) THEN
              X = X || 'LPAD(CAST(EXTRACT(HOUR FROM ' || CN || ') AS VARCHAR(2)), 2, ''0'')'
                || ' || '':'' || LPAD(CAST(EXTRACT(MINUTE FROM ' || CN
                || ') AS VARCHAR(2)), 2, ''0'') || '':'' || LPAD(CAST(EXTRACT(SECOND FROM ' || CN
                || ') AS VARCHAR(7)), 7, ''0'')';
            X = '''='' || ' || X || ' || '';''';
            W = 28;
          END
          ELSE
          BEGIN
            IF (Y = 14) THEN CN = 'TRIM(TRAILING FROM ' || CN || ')';
            X = 'CAST(OCTET_LENGTH(' || CN || ') AS VARCHAR(5)) || '':'' || CAST(' || CN
              || ' AS VARCHAR(' || W || ') CHARACTER SET OCTETS)';
            W = W + 6;
          END
          IF (NC > 0 AND (WIDTH + W > 30000 OR CHAR_LENGTH(S) + CHAR_LENGTH(X) > 28000)) THEN
          BEGIN MORE = 1; LEAVE; END
          IF (WIDTH > 0) THEN S = S || ' || ';
          S = S || 'COALESCE(' || X || ', ''N'')';
          WIDTH = WIDTH + W;
          MK = 'C';
          IF (CS = 3) THEN MK = 'U';
        END
        IF (NC = 0) THEN BEGIN M = 'P'; B = NULL; SUSPEND; END
        NC = NC + 1;
        LP = CP; LC = QC; M = MK; B = N; SUSPEND;
      END
      IF (NC > 0) THEN
      BEGIN
        IF (WIDTH = 0) THEN S = '''''';
        K = NF;
        WHILE (K < 8) DO BEGIN SF = SF || ', CAST(NULL AS DOUBLE PRECISION)'; K = K + 1; END
        S = 'SELECT CAST(' || S || ' AS VARCHAR(31000) CHARACTER SET OCTETS)' || SF
          || ' FROM ' || TN;
        FOR EXECUTE STATEMENT S INTO :TXT, :F1, :F2, :F3, :F4, :F5, :F6, :F7, :F8 DO
        BEGIN
          B = TXT; K = 0;
          WHILE (K < NF) DO
          BEGIN
            K = K + 1;
            D = CASE K WHEN 1 THEN F1 WHEN 2 THEN F2 WHEN 3 THEN F3 WHEN 4 THEN F4
              WHEN 5 THEN F5 WHEN 6 THEN F6 WHEN 7 THEN F7 ELSE F8 END;
            IF (D IS NULL) THEN B = B || 'N';
            ELSE IF (D = 0) THEN B = B || '=0;';
            ELSE
            BEGIN
              G = ''; FE = 0;
              IF (D < 0) THEN BEGIN G = '-'; D = -D; END
              WHILE (D >= C53 * C16) DO BEGIN D = D / C16; FE = FE + 16; END
              WHILE (D >= C53 * 16) DO BEGIN D = D / 16; FE = FE + 4; END
              WHILE (D >= C53) DO BEGIN D = D / 2; FE = FE + 1; END
              WHILE (D * C16 < C52) DO BEGIN D = D * C16; FE = FE - 16; END
              WHILE (D * 16 < C52) DO BEGIN D = D * 16; FE = FE - 4; END
              WHILE (D < C52) DO BEGIN D = D * 2; FE = FE - 1; END
              FH = FLOOR(D / C26);
              FL = D - FH * C26;
              B = B || '=' || G || CAST(FH AS VARCHAR(9)) || ',' || CAST(FL AS VARCHAR(9)) || 'p'
                || CAST(FE AS VARCHAR(6)) || ';';
            END
          END
          M = 'R'; SUSPEND;
        END
      END
    END
    FOR SELECT RF.RDB$FIELD_NAME, TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE,
        COALESCE(F.RDB$FIELD_SUB_TYPE, 0), COALESCE(F.RDB$CHARACTER_SET_ID, 0)
      FROM RDB$RELATION_FIELDS RF
      JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
      WHERE RF.RDB$RELATION_NAME = :QT AND F.RDB$COMPUTED_BLR IS NULL
        AND F.RDB$DIMENSIONS IS NULL
        AND (F.RDB$FIELD_TYPE = 261 OR (F.RDB$FIELD_TYPE IN (14, 37) AND F.RDB$FIELD_LENGTH > 8000))
      ORDER BY COALESCE(RF.RDB$FIELD_POSITION, 0), RF.RDB$FIELD_NAME
      INTO :N, :QC, :Y, :ST, :CS DO
    BEGIN
      M = 'D';
      IF (CS = 3 AND (Y <> 261 OR ST = 1)) THEN M = 'X';
      B = N; SUSPEND;
      CN = QC;
      IF (DL > 1) THEN CN = '"' || REPLACE(QC, '"', '""') || '"';
      IF (Y = 14) THEN CN = 'TRIM(TRAILING FROM ' || CN || ')';
      S = 'SELECT ' || CN || ' FROM ' || TN;
      IF (Y = 261 AND ST <> 1) THEN
        FOR EXECUTE STATEMENT S INTO :T0 DO
        BEGIN
%PIECES_T0%
        END
      ELSE
        FOR EXECUTE STATEMENT S INTO :T1 DO
        BEGIN
%PIECES_T1%
        END
    END
  END
  M = 'E'; B = NULL; SUSPEND;
END^
SET TERM ; ^
)";

// One value of a column read on its own: a NULL, or its length and its pieces. %T% is the
// variable that holds it (a binary blob cannot go into a text one unchanged on every version).
constexpr const char kPieces[] =
    "          IF (%T% IS NULL) THEN BEGIN M = 'Z'; B = NULL; SUSPEND; END\n"
    "          ELSE\n"
    "          BEGIN\n"
    "            L = OCTET_LENGTH(%T%); M = 'L'; B = CAST(L AS VARCHAR(12)); SUSPEND;\n"
    "            M = 'V'; P = 1;\n"
    "            WHILE (P <= L) DO\n"
    "            BEGIN\n"
    "              B = CAST(SUBSTRING(%T% FROM P FOR 32000) AS VARCHAR(32000) CHARACTER SET "
    "OCTETS);\n"
    "              SUSPEND; P = P + 32000;\n"
    "            END\n"
    "          END";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// --- The answer ---------------------------------------------------------------------------------

/// A name without the blanks that pad its CHAR column.
std::string Unpadded(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

/// The digits of a length; nothing when there are none, or too many.
std::optional<std::uint64_t> LengthOf(std::string_view digits) {
  if (digits.empty() || digits.size() > 12) return std::nullopt;
  std::uint64_t length = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return length;
}

/// Takes the next value of a pass's row from `rest`: false when the row does not read as the
/// script writes it; `value` is then null for a NULL.
bool NextValue(std::string_view& rest, std::optional<std::string_view>& value) {
  if (rest.empty()) return false;
  if (rest[0] == 'N') {
    value.reset();
    rest.remove_prefix(1);
    return true;
  }
  if (rest[0] == '=') {
    const std::size_t end = rest.find(';');
    if (end == std::string_view::npos) return false;
    value = rest.substr(1, end - 1);
    rest.remove_prefix(end + 1);
    return true;
  }
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  const std::optional<std::uint64_t> length = LengthOf(rest.substr(0, colon));
  if (!length || *length > rest.size() - colon - 1) return false;
  value = rest.substr(colon + 1, static_cast<std::size_t>(*length));
  rest.remove_prefix(colon + 1 + static_cast<std::size_t>(*length));
  return true;
}

std::string Key(const std::string& table, const std::string& column) {
  return Displayable(table) + '\0' + Displayable(column);
}

std::string Label(const ColumnDigest& column) {
  return Displayable(column.table) + "." + Displayable(column.column);
}

}  // namespace

std::uint64_t ColumnDigest::SumAfter(RestoreCharset charset) const {
  if (!converted) return sum_as_is;
  switch (charset) {
    case RestoreCharset::Iso8859_1: return sum_from_iso;
    case RestoreCharset::Win1252: return sum_from_win;
    case RestoreCharset::None: break;
  }
  return sum_as_is;
}

std::string ColumnDigestQueries() {
  return Replaced(Replaced(kQueries, "%PIECES_T0%", Replaced(kPieces, "%T%", "T0")),
                  "%PIECES_T1%", Replaced(kPieces, "%T%", "T1"));
}

void ColumnDigestReader::Feed(std::string_view chunk) {
  lines_.Feed(chunk, [this](std::string_view line) { TakeLine(line); });
}

ColumnDigests ColumnDigestReader::Finish() {
  lines_.Finish([this](std::string_view line) { TakeLine(line); });
  EndPieces();
  digests_.complete = ended_ && !damaged_;
  digests_.error = rows_.error();
  return std::move(digests_);
}

void ColumnDigestReader::TakeLine(std::string_view line) {
  ListModeRow row;
  if (rows_.Read(line, row)) TakeRow(row.marker, std::move(row.bytes));
}

void ColumnDigestReader::TakeRow(char marker, std::string bytes) {
  if (marker != 'V') EndPieces();
  switch (marker) {
    case 'T':
      table_ = Unpadded(std::move(bytes));
      [[fallthrough]];
    case 'P':
      texts_.clear();
      floats_.clear();
      alone_.reset();
      break;
    case 'C':
    case 'U':
    case 'F':
    case 'D':
    case 'X':
      TakeColumn(marker, std::move(bytes));
      break;
    case 'R':
      TakeRowValues(bytes);
      break;
    case 'Z':
      if (!alone_) damaged_ = true;
      else Count(digests_.columns[*alone_], nullptr);
      break;
    case 'L': {
      const std::optional<std::uint64_t> length = LengthOf(bytes);
      if (!alone_ || !length) {
        damaged_ = true;
        break;
      }
      in_pieces_ = true;
      length_ = *length;
      read_ = 0;
      const std::uint64_t empty = TextHash("");
      hashes_ = {empty, empty, empty};
      break;
    }
    case 'V': {
      if (!in_pieces_) {
        damaged_ = true;
        break;
      }
      read_ += bytes.size();
      hashes_.as_is = TextHashMore(hashes_.as_is, bytes);
      // Code pages of one byte a character: the conversion of the pieces is the pieces of the
      // conversion.
      if (digests_.columns[*alone_].converted) {
        hashes_.from_iso =
            TextHashMore(hashes_.from_iso, ConvertedBy(RestoreCharset::Iso8859_1, bytes));
        hashes_.from_win =
            TextHashMore(hashes_.from_win, ConvertedBy(RestoreCharset::Win1252, bytes));
      }
      break;
    }
    case 'E':
      ended_ = true;
      break;
    default:
      break;
  }
}

void ColumnDigestReader::TakeColumn(char marker, std::string name) {
  ColumnDigest column;
  column.table = table_;
  column.column = Unpadded(std::move(name));
  column.converted = marker == 'U' || marker == 'X';
  digests_.columns.push_back(std::move(column));
  const std::size_t index = digests_.columns.size() - 1;
  if (marker == 'D' || marker == 'X') {
    texts_.clear();
    floats_.clear();
    alone_ = index;
  } else {
    (marker == 'F' ? floats_ : texts_).push_back(index);
  }
}

void ColumnDigestReader::TakeRowValues(std::string_view rest) {
  if (texts_.empty() && floats_.empty()) {
    damaged_ = true;
    return;
  }
  for (const std::vector<std::size_t>* columns : {&texts_, &floats_}) {
    for (std::size_t index : *columns) {
      std::optional<std::string_view> value;
      if (!NextValue(rest, value)) {
        damaged_ = true;
        return;
      }
      Count(digests_.columns[index], value ? &*value : nullptr);
    }
  }
  if (!rest.empty()) damaged_ = true;
}

void ColumnDigestReader::Count(ColumnDigest& column, const std::string_view* value) {
  ++column.rows;
  if (!value) {
    ++column.nulls;
    return;
  }
  // The digests are sums modulo 2^64: the order of the rows does not matter.
  const std::uint64_t as_is = TextHash(*value);
  column.sum_as_is += as_is;
  column.sum_from_iso +=
      column.converted ? TextHash(ConvertedBy(RestoreCharset::Iso8859_1, *value)) : as_is;
  column.sum_from_win +=
      column.converted ? TextHash(ConvertedBy(RestoreCharset::Win1252, *value)) : as_is;
}

void ColumnDigestReader::EndPieces() {
  if (!in_pieces_) return;
  in_pieces_ = false;
  if (read_ != length_) damaged_ = true;
  ColumnDigest& column = digests_.columns[*alone_];
  ++column.rows;
  column.sum_as_is += hashes_.as_is;
  column.sum_from_iso += column.converted ? hashes_.from_iso : hashes_.as_is;
  column.sum_from_win += column.converted ? hashes_.from_win : hashes_.as_is;
}

std::vector<std::string> DigestDifferences(const ColumnDigests& legacy,
                                           const ColumnDigests& firebird3,
                                           RestoreCharset fss_data) {
  std::map<std::string, const ColumnDigest*> restored;
  for (const ColumnDigest& column : firebird3.columns)
    restored[Key(column.table, column.column)] = &column;
  std::vector<std::string> differences;
  for (const ColumnDigest& column : legacy.columns) {
    const auto found = restored.find(Key(column.table, column.column));
    if (found == restored.end()) {
      differences.push_back(Label(column) + ": a coluna não está no Firebird 3.");
      continue;
    }
    const ColumnDigest& after = *found->second;
    if (after.rows != column.rows || after.nulls != column.nulls ||
        after.sum_as_is != column.SumAfter(fss_data))
      differences.push_back(Label(column) + ": os valores diferem entre o 2.1 e o Firebird 3.");
    restored.erase(found);
  }
  for (const ColumnDigest& column : firebird3.columns)
    if (restored.count(Key(column.table, column.column)))
      differences.push_back(Label(column) + ": a coluna não está no 2.1.");
  return differences;
}

std::string DigestAgreement(const ColumnDigests& legacy) {
  std::set<std::string> tables;
  for (const ColumnDigest& column : legacy.columns) tables.insert(column.table);
  return "Conferência dos valores: " + std::to_string(legacy.columns.size()) + " colunas de " +
         std::to_string(tables.size()) + " tabelas iguais no 2.1 e no Firebird 3.";
}

}  // namespace updater
