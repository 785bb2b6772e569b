#!/usr/bin/env bash
# The standard input of Updater.exe in the "FIREBIRD" start, on a site ready for option 1
# (stand-in tools; see site_lib.sh). One that cannot be read (opened for writing only) makes the
# wait for ENTER a console failure: the run ends through the failure report before any tool
# starts. A pipe whose writer has gone is the end of the input: the wait reads an empty line
# and the installation runs.
source "$(dirname "$0")/site_lib.sh"

new_site write-only-input 1 no
run_updater_on_stdin FIREBIRD 0>"$S/write-only.txt"
[ "$RUN_STATUS" -eq 1 ] || fail "write-only input: exit status $RUN_STATUS, expected 1"
printf '%s\n' "Pressione <ENTER> para iniciar a instalação do Firebird 3" "" \
  "EInOutError: I/O error N" "" "Pressione <ENTER> para fechar." >"$S/expected-console.txt"
sed -E 's/^(EInOutError: I\/O error )[0-9]+$/\1N/' "$S/console.txt" >"$S/console-without-code.txt"
assert_same "$S/expected-console.txt" "$S/console-without-code.txt"
tail -n 1 "$S/log.txt" | grep -qE ' EInOutError: I/O error [0-9]+$' ||
  fail "write-only input: the run log does not end with the console failure"
[ -z "$(journal_text "$S/journal")" ] || fail "write-only input: a tool was started"
[ ! -e "$ROOT/Firebird_3_0" ] || fail "write-only input: the package was unpacked"

new_site closed-pipe-input 1 no
run_updater_on_stdin FIREBIRD < <(:)
check_run 1 no
echo "standard input: ok"
