#!/usr/bin/env bash
# The inputs stage of the real program under Wine, started from a current folder other than the
# program's: the companion files are tested in the current folder, and the package search there
# skips hidden and system entries and offers the first file.
source "$(dirname "$0")/lib.sh"

calls=$TEST_PROGRAMS/host_file_calls.exe
migration_files=(ScriptAlterandoTodosDominios.sql ScriptCriacaoDomains.sql
  ScriptRemovendoIndices.sql ZuZudu.exe IBEScript.exe)

# prog/ holds the program and every companion file; work/ is the current folder.
new_site() {
  local site
  site=$(new_sandbox inputs)
  mkdir "$site/prog" "$site/work"
  cp "$UPDATER_EXE" "$site/prog/"
  for f in "${migration_files[@]}" ScriptCriaProcedurePrivileges.sql firebird.conf \
    databases.conf Firebird-3.0.zip; do
    touch "$site/prog/$f"
  done
  echo "$site"
}

failure_tail() {  # MESSAGE: the failure report's lines
  printf '%s\n' "Exception: $1" "" "Pressione <ENTER> para fechar."
}

# Option 2: ZuZudu.exe lies beside the program but not in the current folder.
site=$(new_site)
for f in "${migration_files[@]}"; do [ "$f" = ZuZudu.exe ] || touch "$site/work/$f"; done
printf '2\r\n\r\n' >"$site/input.txt"
run_in "$site/work" "$site/input.txt" "$site/prog/Updater.exe"
[ "$RUN_STATUS" -eq 1 ] || fail "exit status $RUN_STATUS, expected 1"
failure_tail "Arquivo ZuZudu.exe inexistente!" >"$site/expected.txt"
tail -n 3 "$site/work/console.txt" >"$site/actual.txt"
assert_same "$site/expected.txt" "$site/actual.txt"
assert_contains "$site/work/console.txt" "Para continuar pressione <ENTER>, caso contrário feche esta janela."
run_log_text "$site/work" | tail -n 1 | grep -qE ' Exception: Arquivo ZuZudu\.exe inexistente!$' ||
  fail "the run log in the current folder does not end with the failure"
if compgen -G "$site/prog/Updater-*.log" >/dev/null; then fail "a run log was written beside the program"; fi

# Option 4: everything in the current folder but a package by the typed name. The hidden and the
# system archive come first in the search and are skipped; b.zip is offered.
site=$(new_site)
for f in "${migration_files[@]}" ScriptCriaProcedurePrivileges.sql firebird.conf databases.conf; do
  touch "$site/work/$f"
done
touch "$site/work/.a.zip" "$site/work/a.zip" "$site/work/b.zip" "$site/work/c.zip"
run_in "$site/work" /dev/null "$calls" attrib a.zip system
rm -f "$site/work/console.raw" "$site/work/console.txt" "$site/work/stderr.txt"
printf '4\r\n\r\nfb3\r\n\r\n' >"$site/input.txt"
run_in "$site/work" "$site/input.txt" "$site/prog/Updater.exe"
[ "$RUN_STATUS" -eq 1 ] || fail "exit status $RUN_STATUS, expected 1"
{
  printf '%s\n' "--------------------------------------------------------------------" "" ""
  printf '%s\n' "O pacote b.zip foi encontrado, caso este não seja o pacote Zip do Firebird 3 favor informar o nome correto abaixo, caso contrário pressione <ENTER>."
  printf '%s\n' "" "Informe o Nome do pacote de instalação zip do Firebird 3!"
  failure_tail "Pacote do Firebird 3 não existe."
} >"$site/expected.txt"
tail -n 9 "$site/work/console.txt" >"$site/actual.txt"
assert_same "$site/expected.txt" "$site/actual.txt"
echo "inputs: ok"
