#!/usr/bin/env bash
# ZuZudu.exe under Wine, called as the migration calls it: by bare name from the site folder,
# on two metadata scripts with CR LF line ends; then on an input that is missing.
source "$(dirname "$0")/lib.sh"

site=$(new_sandbox zuzudu)
fixtures=$UPDATER_SOURCE_DIR/tests/zuzudu/fixtures
cp "$UPDATER_BUILD_DIR/ZuZudu.exe" "$site/"
sed 's/$/\r/' "$fixtures/isql_original.sql" >"$site/metadata_original.sql"
sed 's/$/\r/' "$fixtures/isql_modified.sql" >"$site/metadata_modificado.sql"
: >"$site/empty.txt"

# What the script must hold: the CREATE ... INDEX and COMMENT ON INDEX lines that the modified
# extraction lacks (nine indices, one of them with a description).
{
  printf '/* ZuZudu: recria os \xEDndices que o metadata modificado n\xE3o tem. */\r\n'
  printf 'SET SQL DIALECT 3;\r\n'
  grep -aE '^(CREATE .*INDEX|COMMENT ON INDEX) ' "$fixtures/isql_original.sql" |
    grep -avxF -f "$fixtures/isql_modified.sql" | sed 's/$/\r/'
  printf 'COMMIT;\r\n'
} >"$site/expected.sql"
[ "$(grep -ac INDEX "$site/expected.sql")" -eq 10 ] || fail "the fixture should lack ten lines"

run_in "$site" "$site/empty.txt" ZuZudu.exe metadata_original.sql metadata_modificado.sql \
  ScriptRecriarIndices.sql
[ "$RUN_STATUS" -eq 0 ] || fail "exit status $RUN_STATUS: $(cat "$site/stderr.txt")"
cmp "$site/expected.sql" "$site/ScriptRecriarIndices.sql" || fail "the script differs"
# Console programs write in the OEM code page (850), as the migration reads them.
[ "$(iconv -f CP850 -t UTF-8 <"$site/console.raw" | tr -d '\r')" = \
  'ZuZudu: 10 comando(s) de índice gravado(s) em "ScriptRecriarIndices.sql".' ] ||
  fail "unexpected output: $(cat "$site/console.raw")"

run_in "$site" "$site/empty.txt" ZuZudu.exe nada.sql metadata_modificado.sql \
  ScriptRecriarIndices.sql
[ "$RUN_STATUS" -eq 1 ] || fail "a missing input gave exit status $RUN_STATUS"
iconv -f CP850 -t UTF-8 <"$site/stderr.txt" >"$site/stderr.utf8"
assert_contains "$site/stderr.utf8" 'ZuZudu: não foi possível ler o arquivo "nada.sql": '
[ ! -e "$site/ScriptRecriarIndices.sql" ] || fail "the script of the earlier run was left behind"
echo "ok"
