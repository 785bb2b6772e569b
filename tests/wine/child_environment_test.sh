#!/usr/bin/env bash
# A tool started by a runner with environment changes, under Wine: it sees the variables set
# (a name given in another letter case replaces the program's own), not the ones removed
# (whatever their letter case), and the rest of the program's environment as it was. A runner
# without changes hands the program's environment on whole.
source "$(dirname "$0")/lib.sh"

HARNESS=$TEST_PROGRAMS/runner_harness.exe
CHILD=$(winpath "$TEST_PROGRAMS/test_child.exe")
DIR=$(new_sandbox child-environment)

# The tool's lines (the entries between the leading empty entry and the trailer), one a line.
tool_lines() {
  sed '1d' "$DIR/list.txt" | head -n -3 | tr -d '\n' | sed 's/\\r\\n/\n/g; s/\\\\/\\/g'
}

# run_tool [HARNESS FLAGS...]: the child reports the variables, with the program's environment
# holding a 2.1 kit's FIREBIRD and a login.
run_tool() {
  FIREBIRD='C:\Firebird_2_1' ISC_USER=SYSDBA ISC_PASSWORD=masterkey OUTRA=fica \
    RUNNER_COMMAND="$CHILD env FIREBIRD ISC_USER ISC_PASSWORD OUTRA NOVA" \
    RUNNER_APPDIR=$(winpath "$DIR") \
    run_in "$DIR" /dev/null "$HARNESS" "$(winpath "$DIR/list.txt")" "$@"
  [ "$RUN_STATUS" -eq 0 ] || { cat "$DIR/list.txt" >&2; fail "harness status $RUN_STATUS"; }
}

run_tool --set 'Firebird=D:\Dados\Ensaio-01\Firebird_3_0' --remove isc_user \
  --remove ISC_PASSWORD --set NOVA='com = e brancos'
cat >"$DIR/expected.txt" <<'OUT'
FIREBIRD=D:\Dados\Ensaio-01\Firebird_3_0
ISC_USER ausente
ISC_PASSWORD ausente
OUTRA=fica
NOVA=com = e brancos
OUT
tool_lines >"$DIR/actual.txt"
assert_same "$DIR/expected.txt" "$DIR/actual.txt"

run_tool
cat >"$DIR/expected.txt" <<'OUT'
FIREBIRD=C:\Firebird_2_1
ISC_USER=SYSDBA
ISC_PASSWORD=masterkey
OUTRA=fica
NOVA ausente
OUT
tool_lines >"$DIR/actual.txt"
assert_same "$DIR/expected.txt" "$DIR/actual.txt"

echo "child environment: ok"
