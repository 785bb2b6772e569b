#!/usr/bin/env bash
# One copy of Updater.exe at a time on a machine (stand-in tools; see site_lib.sh). While a run
# waits in a tool, a second copy says so, writes no log and changes nothing: not even when the
# first copy has moved the database aside and keeps its journal beside the program, which the
# second copy must not take for the journal of a killed run. Then the first copy is killed
# outright, as the task manager would: the tool it was waiting for ends with it.
source "$(dirname "$0")/site_lib.sh"

# Every file of the site with its bytes, and the services.
site_state() {
  (cd "$S" && find Migracao Dados -type f -print0 | sort -z | xargs -0 md5sum)
  services_text
}

# One case a line: LABEL|OPTION|TOOL|TEXT OF ITS COMMAND LINE IT HANGS ON
CASES="option 3, isql on the SYSDBA script|3|ISQL|__temp1.dat
option 4, gbak restoring after step 18|4|GBAK|-c -v -user"

while IFS='|' read -r label option tool hang; do
  new_site one-copy "$option" no
  export "STANDIN_HANG_$tool=$hang"
  if [ "$option" = 3 ]; then
    typed 3 '' ''
    args=("$DATA_W\\BANCO.FDB")
  else
    typed 4 '' '' "$DATA_W\\BANCO.FDB" ''
    args=()
  fi
  start_updater "${args[@]}"
  wait_for_record "$hang"
  if [ "$option" = 4 ]; then
    [ -f "$APP/Updater-recuperacao.dat" ] || fail "$label: the first copy keeps no journal"
    [ -f "$S/Dados/BKP_ORIGINAL_BANCO.FDB" ] || fail "$label: the first copy has not moved the database aside"
  fi

  # The second copy, from the same folder, with the same answers.
  site_state >"$S/state-before.txt"
  records_before=$(ls "$S/journal" | wc -l)
  set +e
  (cd "$APP" && wine "$APP/Updater.exe" "${args[@]}" <"$S/input.txt" >"$S/second.raw" 2>>"$S/stderr.txt")
  second_status=$?
  set -e
  [ "$second_status" -eq 1 ] || fail "$label: second copy: exit status $second_status, expected 1"
  iconv -f "$ANSI_CODE_PAGE" -t UTF-8 <"$S/second.raw" | sed 's/\r$//' >"$S/second.txt"
  printf '%s\n' "Outra execução deste aplicativo está em andamento. Nada foi alterado." "" \
    "Pressione <ENTER> para fechar." >"$S/second-expected.txt"
  assert_same "$S/second-expected.txt" "$S/second.txt"
  site_state >"$S/state-after.txt"
  assert_same "$S/state-before.txt" "$S/state-after.txt"   # no run log, no script, no recovery
  [ "$(ls "$S/journal" | wc -l)" -eq "$records_before" ] || fail "$label: second copy: a tool was started"
  echo "one copy: $label: a second copy refuses while the first runs"

  # The first copy killed: no handler runs, but its tool does not outlive it.
  [ -n "$(stand_ins_alive)" ] || fail "$label: the first copy's tool is not running"
  # The stand-in left to itself hangs on for two minutes. (Looking at a tool that Wine is ending
  # may itself take until it has ended, so the time is what tells.)
  killed_at=$(date +%s)
  kill -KILL "$PID"
  for tries in $(seq 100); do
    [ -n "$(stand_ins_alive)" ] || break
    sleep 0.1
  done
  [ -z "$(stand_ins_alive)" ] && [ $(( $(date +%s) - killed_at )) -lt 60 ] ||
    fail "$label: killed copy: its tool outlived it by $(( $(date +%s) - killed_at )) s"
  finish
  unset "STANDIN_HANG_$tool"
  echo "one copy: $label: a killed copy takes its tool with it"
done <<<"$CASES"
