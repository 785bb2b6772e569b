#!/usr/bin/env bash
# Updater.exe, option 1 with Firebird 1.5: install only.
# (stand-in tools; see site_lib.sh).
source "$(dirname "$0")/site_lib.sh"

new_site option1 1 yes
typed 1 '' ''
run_updater
check_run 1 yes
assert_files "$S/Dados" BANCO.FDB
cmp "$APP/firebird.conf" "$ROOT/Firebird_3_0/firebird.conf" || fail "option1: firebird.conf"
echo "option1: ran as the step table says"
