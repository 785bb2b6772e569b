#!/usr/bin/env bash
# A run of option 2 killed outright (as the task manager would: no handler runs) while gbak hangs
# on the restore on Firebird 3, long after step 18 moved the original database aside and 2.1 was
# given its own name and stopped (stand-in tools; see site_lib.sh). Its journal stays beside the
# program. The next start gives the site back before its menu: it says so on the console, runs
# only the service tools, in its own log Updater-recuperacao-ddmmyyyy-hhnnss.log, and leaves the
# original database at its own path and 2.1 running. Then the same start runs option 2 to its end
# on the site as it was given back, the files kept as FALHA_ beside the database.
source "$(dirname "$0")/site_lib.sh"

new_site killed 2 no
typed 2 '' ''
export STANDIN_HANG_GBAK=-fix_fss_d
start_updater "$DATA_W\\BANCO.FDB"
wait_for_record "-fix_fss_d"
kill_run
unset STANDIN_HANG_GBAK
[ -f "$APP/Updater-recuperacao.dat" ] || fail "killed run: no journal left beside the program"
# Where the killed run left the site: what the next start has to undo.
[ -f "$S/Dados/BKP_ORIGINAL_BANCO.FDB" ] || fail "killed run: the original database was not aside"
[ "$(cat "$S/services/FirebirdGuardianFirebird_2_1")" = STOPPED ] || fail "killed run: 2.1 was not stopped"

# The next start, the database on its command line; the answers are typed at the menu.
records=$(ls "$S/journal" | wc -l)
: >"$S/input.txt"
start_updater_on_pipe "$DATA_W\\BANCO.FDB"
wait_for_output "Digite uma das op"
decode_console
printf '%s\n' "Uma execução anterior foi interrompida. Devolvendo o site ao estado anterior…" \
  "$(given_back_line)" "" >"$S/expected-start.txt"
head -n 3 "$S/console.txt" >"$S/start.txt"
assert_same "$S/expected-start.txt" "$S/start.txt"
assert_not_contains "$S/console.txt" "stand-in tool"
check_given_back "next start" BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK VG_BACKUP_FILE.FBK V3_BANCO.FDB
expect_services "next start" "FirebirdGuardianFirebird_2_1 RUNNING" "FirebirdServerFirebird_2_1 RUNNING" \
  "FirebirdServerFirebird_3 RUNNING"
ls "$S/journal" | tail -n +$((records + 1)) | (cd "$S/journal" && xargs cat) | sed -n 's/^exe: //p' >"$S/recovery-tools.txt"
[ -s "$S/recovery-tools.txt" ] && ! grep -qvxE 'sc\.exe|instsvc\.exe' "$S/recovery-tools.txt" ||
  fail "next start: before the menu ran: $(echo $(cat "$S/recovery-tools.txt"))"

# The recovery's log, in the current folder, written before the menu.
recovery_logs=("$APP"/Updater-recuperacao-*.log)
[ ${#recovery_logs[@]} -eq 1 ] && [ -f "${recovery_logs[0]}" ] || fail "next start: recovery logs: ${recovery_logs[*]}"
[[ ${recovery_logs[0]##*/} =~ ^Updater-recuperacao-[0-3][0-9][01][0-9][0-9]{4}-[0-2][0-9][0-5][0-9][0-5][0-9]\.log$ ]] ||
  fail "next start: recovery log name: ${recovery_logs[0]##*/}"
iconv -f "$ANSI_CODE_PAGE" -t UTF-8 <"${recovery_logs[0]}" | sed 's/\r$//' >"$S/recovery-log.txt"
grep -qE '^[0-9/]{10} [0-9:]{8} Recuperação: ' "$S/recovery-log.txt" || fail "next start: the recovery's log has no entry"
assert_contains "$S/recovery-log.txt" "sc.exe: stand-in tool"   # the tools' output, kept from the console
for pw in $LEGACY $SYSDBA $ADMIN $SUBADMIN $USERPW; do assert_not_contains "$S/recovery-log.txt" "$pw"; done
echo "recovery at start: the site given back before the menu"

# The same start, on to the end of option 2.
printf '2\n\n\n' >&3
finish
decode_console
run_log_text "$APP" >"$S/log.txt"
[ "$RUN_STATUS" -eq 0 ] || { tail -n 5 "$S/console.txt" >&2; fail "run after the recovery: exit status $RUN_STATUS"; }
[ "$(tail -n 1 "$S/console.txt")" = "$CLOSING" ] || fail "run after the recovery: no closing line"
assert_not_contains "$S/log.txt" "Aviso:"
check_secrets
for name in $RECOVERY_FILES; do [ ! -e "$APP/$name" ] || fail "run after the recovery: $name left behind"; done
stamp=$(ls "$S/Dados" | sed -n 's/^FALHA_\([0-9-]*\)_BANCO\.FDB$/\1/p')
assert_files "$S/Dados" BANCO.FDB BKP_ORIGINAL_BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK VG_BACKUP_FILE.FBK V3_BANCO.FDB \
  "FALHA_${stamp}_BANCO.FDB" "FALHA_${stamp}_BKP_ORIGINAL_VG_BACKUP_FILE.FBK" "FALHA_${stamp}_VG_BACKUP_FILE.FBK" \
  "FALHA_${stamp}_V3_BANCO.FDB"
cmp -s "$S/original.fdb" "$S/Dados/BKP_ORIGINAL_BANCO.FDB" || fail "run after the recovery: it did not migrate the original database"
expect_services "run after the recovery" "FirebirdGuardianFirebird_2_1 RUNNING" "FirebirdServerFirebird_2_1 RUNNING" \
  "FirebirdServerFirebird_3 RUNNING"
echo "recovery at start: the same start then migrates the database"
