#!/usr/bin/env bash
# Updater.exe, option 2 without Firebird 1.5, database given on the command line.
# (stand-in tools; see site_lib.sh).
source "$(dirname "$0")/site_lib.sh"

new_site option2 2 no
typed 2 '' ''
run_updater "$DATA_W\\BANCO.FDB"
check_run 2 no
assert_files "$S/Dados" BANCO.FDB BKP_ORIGINAL_BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK VG_BACKUP_FILE.FBK V3_BANCO.FDB
[ ! -e "$ROOT/Firebird_3_0/firebird.conf" ] || fail "option2 touched the Firebird 3 kit"
echo "option2: ran as the step table says"
