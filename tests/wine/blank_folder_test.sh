#!/usr/bin/env bash
# Updater.exe, option 3, from a program folder whose name holds a blank, "Migracao Teste"
# (stand-in tools; see site_lib.sh). isql gets the SYSDBA script, the privileges script and the
# login check's script as one argument each, between double quotes, and reads them: left bare,
# the blank would split the path, isql would read no script and the users would never be made.
source "$(dirname "$0")/site_lib.sh"

# The hexadecimal bytes of FILE as the stand-in isql read it ("missing" when it could not).
recorded_hex() {
  journal_text "$S/journal" | grep -A1 -xF "file: $1" | sed -n 's/^hex: //p' | head -n 1
}
hex_of() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

new_site blank-folder 3 no
mv "$APP" "$S/Migracao Teste"
APP="$S/Migracao Teste"
APP_W=$(winpath "$APP")
typed 3 '' ''
run_updater "$DATA_W\\BANCO.FDB"

[ "$RUN_STATUS" -eq 0 ] || { tail -5 "$S/console.txt" >&2; fail "exit status $RUN_STATUS"; }
[ "$(tail -n 1 "$S/console.txt")" = "$CLOSING" ] || fail "no closing line"
# The step table's command lines and the login check, with the script paths quoted and nothing
# else changed.
expected_run_commands 3 no | sed "s|-i \\(.*\\\\__temp1\\?\\.dat\\)\$|-i \"\\1\"|" >"$S/expected-commands.txt"
journal_text "$S/journal" | sed -n 's/^cmd: //p' >"$S/commands.txt"
assert_same "$S/expected-commands.txt" "$S/commands.txt"
grep -qF -- "-i \"$APP_W\\__temp1.dat\"" "$S/commands.txt" || fail "the SYSDBA script is not quoted"

sysdba=$(recorded_hex "$APP_W\\__temp1.dat")
[[ $sysdba == *"$(hex_of "create user SYSDBA password '$SYSDBA';")"* ]] ||
  fail "isql did not read the SYSDBA script: ${sysdba:-no record}"
privileges=$(recorded_hex "$APP_W\\__temp.dat")
[[ $privileges == *"$(hex_of "CREATE ROLE SUBADMIN;")"* ]] ||
  fail "isql did not read the privileges script: ${privileges:-no record}"
check_login_script 3
for leftover in __temp.dat __temp1.dat; do
  [ ! -e "$APP/$leftover" ] || fail "$leftover left behind"
done
echo "blank folder: isql read both scripts from \"Migracao Teste\""
