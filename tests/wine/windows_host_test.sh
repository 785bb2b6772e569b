#!/usr/bin/env bash
# The Windows host under Wine, through two small programs that link it: console lines read
# without taking anything past the line end, the ANSI code page both ways, the end of input; the
# command line, the regional separators, the program path, environment variables, the version
# resource, the system's messages and the token's elevation (under Wine always elevated).
source "$(dirname "$0")/lib.sh"

site=$(new_sandbox host)

# Console lines. The third line is read with plain ReadFile after two host reads: it is all there.
printf 'um\r\nop\xe7\xe3o  \nresto da entrada\r\n\xfaltima sem fim' >"$site/input.txt"
run_in "$site" "$site/input.txt" "$TEST_PROGRAMS/console_lines.exe"
[ "$RUN_STATUS" -eq 0 ] || fail "console_lines: exit status $RUN_STATUS"
printf '%s\n' '1:[um]' '2:[opção  ]' $'rest:[resto da entrada\r]' '3:[última sem fim]' 'end:[]' \
  >"$site/expected-console.txt"
# run_in removes a CR only at the end of a line; the one inside "rest" stays.
assert_same "$site/expected-console.txt" "$site/console.txt"
od -An -tx1 "$site/console.raw" | tr -d ' \n' | grep -q '6f70e7e36f' ||
  fail "console output is not in code page 1252"

# Standard input closed from the start: every read gives an empty line at once.
run_in "$site" /dev/null "$TEST_PROGRAMS/console_lines.exe"
printf '%s\n' '1:[]' '2:[]' 'rest:[]' '3:[]' 'end:[]' >"$site/expected-closed.txt"
assert_same "$site/expected-closed.txt" "$site/console.txt"

# The process and the system.
updater_exe_windows=$(winpath "$UPDATER_EXE")
(export UPDATER_PROBE_VALUE=' valor '; run_in "$site" /dev/null "$TEST_PROGRAMS/system_probe.exe" \
  "$updater_exe_windows" 'a b' '' x $'c\vd'; cp "$site/console.txt" "$site/system.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$UPDATER_BUILD_DIR/CMakeCache.txt")
# A vertical tab separates arguments as a blank does.
printf '%s\n' "args:[$updater_exe_windows][a b][][x][c][d]" 'separators:[/][:]' \
  'program:system_probe.exe' 'env:[ valor ][<none>]' "version:$version" 'message2:1' \
  'unknown:[]' 'clock:1' 'elevated:1' >"$site/expected-system.txt"
assert_same "$site/expected-system.txt" "$site/system.txt"

# A program without a version resource: no version, and the system's error code is kept.
run_in "$site" /dev/null "$TEST_PROGRAMS/system_probe.exe"
grep -qE '^version:none, error [1-9][0-9]*$' "$site/console.txt" ||
  fail "version of a program without resource: $(grep '^version' "$site/console.txt")"

echo "windows host: ok"
