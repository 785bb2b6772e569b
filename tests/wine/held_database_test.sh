#!/usr/bin/env bash
# Option 2 while another program holds the database open without letting it be moved (stand-in
# tools; see site_lib.sh): step 18 cannot keep the original aside. The run stops right there,
# naming the file and the system's reason, and gives the site back: the original where it was,
# the backup that step 17 made kept as FALHA_, the servers as they were.
source "$(dirname "$0")/site_lib.sh"

new_site held 2 no
wine "$TEST_PROGRAMS/hold_file.exe" "$DATA_W\\BANCO.FDB" "$(winpath "$S")\\held" "$(winpath "$S")\\release" \
  >/dev/null 2>&1 &
HOLDER=$!
for tries in $(seq 300); do [ -e "$S/held" ] && break; sleep 0.1; done
[ -e "$S/held" ] || fail "the database could not be held open"

typed 2 '' ''
start_updater "$DATA_W\\BANCO.FDB"
finish
touch "$S/release"
wait "$HOLDER" || true
decode_console
run_log_text "$APP" >"$S/log.txt"

[ "$RUN_STATUS" -eq 1 ] || { tail -n 5 "$S/console.txt" >&2; fail "exit status $RUN_STATUS, expected 1"; }
assert_contains "$S/console.txt" \
  "Exception: Guardando banco de dados original falhou: o arquivo $DATA_W\\BANCO.FDB está em uso por outro programa ("
assert_contains "$S/console.txt" "$(given_back_line)"
# Nothing after the step that failed: no restore ran over the original.
journal_text "$S/journal" | grep -q -- '-c -v -user' && fail "a restore ran after the move failed"
check_given_back "held database" VG_BACKUP_FILE.FBK
expect_services "held database" "FirebirdGuardianDefaultInstance RUNNING" "FirebirdServerDefaultInstance RUNNING" \
  "FirebirdServerFirebird_3 RUNNING"
check_secrets
echo "held database: the run stopped at step 18 and the site is as it was"
