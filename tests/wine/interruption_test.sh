#!/usr/bin/env bash
# Updater.exe interrupted while a tool hangs (stand-in tools; see site_lib.sh): Ctrl+C as a
# program started from a shell gets it (SIGINT), and Ctrl+C typed on its console (a
# pseudo-terminal). The file that holds a password is gone, the hung tool too, the run log ends
# with "Execução interrompida." and the exit status is 1. Then files that a killed run left in
# the program folder are removed by the next run, which says so in its log only.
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

# Ctrl+C while isql hangs on the SYSDBA script, then on the login check's script (option 3), the
# program started from a shell.
for script in __temp1.dat __conferencia.dat; do
  new_site sigint 3 no
  typed 3 '' ''
  export STANDIN_HANG_ISQL=$script
  start_updater "$DATA_W\\BANCO.FDB"
  wait_for_record "$script"
  kill -INT "$PID"
  finish
  check_interrupted "Ctrl+C, isql on $script" "$APP/$script"
done

# Ctrl+C typed on the console while the privileges script's tool hangs (option 3).
new_site console 3 no
export STANDIN_HANG_ISQL=__temp.dat
start_updater_on_console "'$DATA_W\\BANCO.FDB'"
wait_for_console "Digite uma das op"
printf '3\r' >&3
wait_for_console "Para continuar pressione <ENTER>"
printf '\r' >&3
wait_for_record "__temp.dat"
printf '\003' >&3
finish
check_interrupted "Ctrl+C on the console, privileges script" "$APP/__temp.dat"
unset STANDIN_HANG_ISQL

# Ctrl+C while IBEScript hangs on its command file (option 2).
new_site ibescript 2 no
typed 2 '' ''
export STANDIN_HANG_IBESCRIPT=Comando_metadata_original.sql
start_updater "$DATA_W\\BANCO.FDB"
wait_for_record "Comando_metadata_original.sql"
kill -INT "$PID"
finish
check_interrupted "Ctrl+C, IBEScript command file" "$APP/Comando_metadata_original.sql"
unset STANDIN_HANG_IBESCRIPT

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
