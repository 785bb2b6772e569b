#!/usr/bin/env bash
# Option 1 on a site whose 2.1 server runs as the default instance, where sc cannot tell the
# state of any service before the run (stand-in tools; see site_lib.sh): every query fails. The
# run is killed outright after step 49 stopped the 2.1 server, while the isql of step 50 hangs.
# The next start, with the queries answering again, gives the site back: a service the run
# stopped counts as running when its look failed, so the 2.1 server runs again.
source "$(dirname "$0")/site_lib.sh"

new_site failed-look-killed 1 no
typed 1 '' ''
export STANDIN_FAIL_SC="query Firebird" STANDIN_HANG_ISQL="employee"
start_updater
wait_for_record "employee"
kill_run
unset STANDIN_FAIL_SC STANDIN_HANG_ISQL
[ -f "$APP/Updater-recuperacao.dat" ] || fail "killed run: no journal left beside the program"
grep -q '^servico.FirebirdGuardianDefaultInstance=desconhecido' "$APP/Updater-recuperacao.dat" ||
  fail "killed run: the journal does not say the look failed"
[ "$(cat "$S/services/FirebirdGuardianDefaultInstance")" = STOPPED ] || fail "killed run: 2.1 was not stopped"

: >"$S/input.txt"
start_updater_on_pipe
wait_for_output "Digite uma das op"
decode_console
printf '%s\n' "Uma execução anterior foi interrompida. Devolvendo o site ao estado anterior…" \
  "O Firebird 2.1 e o Firebird 3 estão como estavam antes da execução." >"$S/expected-start.txt"
head -n 2 "$S/console.txt" >"$S/start.txt"
assert_same "$S/expected-start.txt" "$S/start.txt"
[ "$(cat "$S/services/FirebirdGuardianDefaultInstance")" = RUNNING ] ||
  fail "next start: the 2.1 server was left stopped"
[ ! -e "$APP/Updater-recuperacao.dat" ] || fail "next start: the journal is still there"
printf '0\n\n' >&3
finish
echo "recovery after a failed look: the 2.1 server runs again"
