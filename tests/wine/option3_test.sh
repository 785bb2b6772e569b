#!/usr/bin/env bash
# Updater.exe, option 3: users and privileges on a database named on the command line.
# (stand-in tools; see site_lib.sh).
source "$(dirname "$0")/site_lib.sh"

new_site option3 3 no
typed 3 '' ''
run_updater "$DATA_W\\BANCO.FDB"
check_run 3 no
assert_files "$S/Dados" BANCO.FDB
echo "option3: ran as the step table says"
