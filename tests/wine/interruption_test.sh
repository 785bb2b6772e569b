#!/usr/bin/env bash
# Updater.exe interrupted while a tool of option 3 hangs (stand-in tools; see site_lib.sh): Ctrl+C
# as a program started from a shell gets it (SIGINT), and Ctrl+C typed on its console (a
# pseudo-terminal). The tool is ended, the file that holds a password is gone, the run goes
# through the failure report (console: "Execução interrompida.", a blank line and the closing
# prompt; the run log ends with "Execução interrompida."), waits for ENTER and ends with exit
# status 1. (Options 2 and 4 give the site back as well: recovery_test.sh.) Then files that a
# killed run left in the program folder are removed by the next run, which says so in its log
# only.
source "$(dirname "$0")/site_lib.sh"

INTERRUPTED="Execução interrompida."

check_interrupted() {  # LABEL SECRET_FILE
  local pw
  [ "$RUN_STATUS" -eq 1 ] || fail "$1: exit status $RUN_STATUS, expected 1"
  [ ! -e "$2" ] || fail "$1: $2 left behind"
  run_log_text "$APP" >"$S/log.txt"
  tail -n 1 "$S/log.txt" | grep -qE "^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} $INTERRUPTED\$" ||
    { tail -n 3 "$S/log.txt" >&2; fail "$1: the run log does not end with $INTERRUPTED"; }
  for pw in $LEGACY $SYSDBA $ADMIN $SUBADMIN $USERPW; do assert_not_contains "$S/log.txt" "$pw"; done
  [ -z "$(stand_ins_alive)" ] || fail "$1: a tool of the run is still there: $(stand_ins_alive)"
  echo "interruption: $1: ok"
}

# Ctrl+C while isql hangs on the SYSDBA script, then on the login check's script, the program
# started from a shell.
for script in __temp1.dat __conferencia.dat; do
  new_site sigint 3 no
  typed 3 ''
  export STANDIN_HANG_ISQL=$script
  start_updater_on_pipe "$DATA_W\\BANCO.FDB"
  wait_for_record "$script"
  kill -INT "$PID"
  close_when_asked "Ctrl+C, isql on $script"
  printf '%s\n' "$INTERRUPTED" "" "Pressione <ENTER> para fechar." >"$S/expected-end.txt"
  tail -n 3 "$S/console.txt" >"$S/end.txt"
  assert_same "$S/expected-end.txt" "$S/end.txt"
  check_interrupted "Ctrl+C, isql on $script" "$APP/$script"
done

# Ctrl+C typed on the console while the privileges script's tool hangs.
new_site console 3 no
export STANDIN_HANG_ISQL=__temp.dat
start_updater_on_console "'$DATA_W\\BANCO.FDB'"
wait_for_console "Digite uma das op"
printf '3\r' >&3
wait_for_console "Para continuar pressione <ENTER>"
printf '\r' >&3
wait_for_record "__temp.dat"
printf '\003' >&3
wait_for_console "Pressione <ENTER> para fechar."
sleep 1
kill -0 "$PID" 2>/dev/null || fail "Ctrl+C on the console: the program did not wait for ENTER"
printf '\r' >&3
finish
check_interrupted "Ctrl+C on the console, privileges script" "$APP/__temp.dat"
unset STANDIN_HANG_ISQL

# A killed run left its password files: the next run removes them and says so in its log only.
new_site leftovers 3 no
for f in __temp.dat __temp1.dat __conferencia.dat Comando_metadata_original.sql Comando_metadata_modificado.sql; do
  printf 'create user SYSDBA password '\''%s'\'';\r\n' "$SYSDBA" >"$APP/$f"
done
typed 3 '' ''
run_updater "$DATA_W\\BANCO.FDB"
check_run 3 no
grep -qE "^[0-9/]{10} [0-9:]{8} Arquivos temporários de uma execução interrompida removidos: 5\$" "$S/log.txt" ||
  fail "leftovers: no log entry for the removed files"
assert_not_contains "$S/console.txt" "removidos"
echo "interruption: files left by a killed run: ok"
