#!/bin/bash
# The round trip of ZuZudu through the Firebird SQL tool, embedded (no server needed):
# creates the sample database, extracts its metadata (isql -x), drops the indices that no
# constraint owns, extracts again, lets ZuZudu write the re-creation script, runs it and checks
# that a third extraction equals the first.
#   isql_round_trip.sh ZUZUDU                 run the check (exit 77: skipped, no isql-fb here)
#   isql_round_trip.sh ZUZUDU --write-fixtures  also keep the two extractions as fixtures
set -u
zuzudu=$1
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
isql=$(command -v isql-fb || command -v isql) || { echo "isql-fb not installed: skipped"; exit 77; }

if [ "${2:-}" = --write-fixtures ]; then
  work=/tmp/zuzudu-fixture  # a fixed place, so that the path in the extractions' header stays
  rm -rf "$work"; mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
db=$work/sample.fdb
cd "$work" || exit 1

if ! echo "create database '$db' default character set WIN1252;" | "$isql" -q >create.log 2>&1; then
  echo "isql-fb cannot create a database here (embedded access): skipped"; cat create.log
  exit 77
fi
fail() { echo "FAILED: $*"; exit 1; }
run_script() {  # script: runs it and fails on any error output
  local log=$work/$(basename "$1").log
  "$isql" -q -b -ch WIN1252 -i "$1" "$db" >"$log" 2>&1 || fail "$1: $(cat "$log")"
  [ -s "$log" ] && fail "$1 printed: $(cat "$log")"
  return 0
}
run_script "$fixtures/sample_schema.sql"
"$isql" -ch WIN1252 -x "$db" >original.sql || fail "first extraction"
run_script "$fixtures/drop_indices.sql"
"$isql" -ch WIN1252 -x "$db" >modified.sql || fail "second extraction"
cmp -s original.sql modified.sql && fail "dropping the indices changed nothing"

"$zuzudu" original.sql modified.sql ScriptRecriarIndices.sql || fail "ZuZudu exit status $?"
run_script ScriptRecriarIndices.sql
"$isql" -ch WIN1252 -x "$db" >restored.sql || fail "third extraction"
diff original.sql restored.sql || fail "the re-created metadata differs from the original"

if [ "${2:-}" = --write-fixtures ]; then
  cp original.sql "$fixtures/isql_original.sql"
  cp modified.sql "$fixtures/isql_modified.sql"
  echo "fixtures written to $fixtures"
fi
echo "round trip through $isql: the metadata after ZuZudu's script equals the original"
