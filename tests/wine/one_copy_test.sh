#!/usr/bin/env bash
# One copy of Updater.exe at a time on a machine (stand-in tools; see site_lib.sh). While a run
# waits in a tool, a second copy says so, writes no log and changes nothing. Then the first copy
# is killed outright, as the task manager would: the tool it was waiting for ends with it.
source "$(dirname "$0")/site_lib.sh"

new_site one-copy 3 no
typed 3 '' ''
export STANDIN_HANG_ISQL=__temp1.dat
start_updater "$DATA_W\\BANCO.FDB"
wait_for_record "__temp1.dat"

# The second copy, from the same folder, with the same answers.
ls -A "$APP" | sort >"$S/files-before.txt"
records_before=$(ls "$S/journal" | wc -l)
set +e
(cd "$APP" && wine "$APP/Updater.exe" "$DATA_W\\BANCO.FDB" <"$S/input.txt" >"$S/second.raw" 2>>"$S/stderr.txt")
second_status=$?
set -e
[ "$second_status" -eq 1 ] || fail "second copy: exit status $second_status, expected 1"
iconv -f "$ANSI_CODE_PAGE" -t UTF-8 <"$S/second.raw" | sed 's/\r$//' >"$S/second.txt"
printf '%s\n' "Outra execução deste aplicativo está em andamento. Nada foi alterado." "" \
  "Pressione <ENTER> para fechar." >"$S/second-expected.txt"
assert_same "$S/second-expected.txt" "$S/second.txt"
ls -A "$APP" | sort >"$S/files-after.txt"
assert_same "$S/files-before.txt" "$S/files-after.txt"   # no run log, no script
[ "$(ls "$S/journal" | wc -l)" -eq "$records_before" ] || fail "second copy: a tool was started"
echo "one copy: a second copy refuses while the first runs"

# The first copy killed: no handler runs, but its tool does not outlive it.
[ -n "$(stand_ins_alive)" ] || fail "the first copy's tool is not running"
# The stand-in left to itself hangs on for two minutes. (Looking at a tool that Wine is ending
# may itself take until it has ended, so the time is what tells.)
killed_at=$(date +%s)
kill -KILL "$PID"
for tries in $(seq 100); do
  [ -n "$(stand_ins_alive)" ] || break
  sleep 0.1
done
[ -z "$(stand_ins_alive)" ] && [ $(( $(date +%s) - killed_at )) -lt 60 ] ||
  fail "killed copy: its tool outlived it by $(( $(date +%s) - killed_at )) s"
finish
unset STANDIN_HANG_ISQL
echo "one copy: a killed copy takes its tool with it"
