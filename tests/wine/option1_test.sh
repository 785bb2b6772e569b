#!/usr/bin/env bash
# Updater.exe, option 1: install only (stand-in tools; see site_lib.sh).
source "$(dirname "$0")/site_lib.sh"

# With Firebird 1.5: the 1.5 service is deleted and installed again at the end.
new_site option1 1 yes
typed 1 '' ''
run_updater
check_run 1 yes
assert_files "$S/Dados" BANCO.FDB
cmp "$APP/firebird.conf" "$ROOT/Firebird_3_0/firebird.conf" || fail "option1: firebird.conf"
echo "option1: ran as the step table says"

# 2.1 as the default instance, on a Windows in Portuguese (sc labels the state "ESTADO"): step 49
# stops 2.1 and no step of option 1 starts it again, so the run queries it and starts it at the
# end, in the log only (check_run expects both commands and 2.1 running afterwards).
new_site option1-default-instance 1 no
export STANDIN_SC_LANGUAGE=pt
typed 1 '' ''
run_updater
check_run 1 no
unset STANDIN_SC_LANGUAGE
echo "option1: 2.1's default instance runs again after the run"
