#!/usr/bin/env bash
# The command runner with the Windows host: a small test child (test_child.exe) is started through
# CaptureConsoleOutput by runner_harness.exe, which writes the resulting list one entry a line
# (CR, LF and backslash escaped as \r, \n, \\). Error texts are the platform's: the trailer is
# compared with the system's text for the expected code, never with a fixed wording.
source "$(dirname "$0")/lib.sh"

HARNESS=$TEST_PROGRAMS/runner_harness.exe
CHILD=$(winpath "$TEST_PROGRAMS/test_child.exe")
HYPHENS=-------------------------------------------------

# capture NAME INPUT_TEXT COMMAND [HARNESS FLAGS...]: runs COMMAND through the runner in a new
# sandbox (also its AppDir) with INPUT_TEXT as standard input. Sets $DIR; the list is in
# $DIR/list.txt, the console in $DIR/console.txt (raw bytes in console.raw).
capture() {
  local name=$1 input=$2 command=$3; shift 3
  DIR=$(new_sandbox "runner-$name")
  printf '%b' "$input" >"$DIR/input.txt"
  RUNNER_COMMAND=$command RUNNER_APPDIR=$(winpath "$DIR") \
    run_in "$DIR" "$DIR/input.txt" "$HARNESS" "$(winpath "$DIR/list.txt")" "$@"
  [ "$RUN_STATUS" -eq 0 ] || { cat "$DIR/list.txt" >&2; fail "$name: harness status $RUN_STATUS"; }
}

# The trailer's message line for an error code: the system's text without its trailing blanks,
# line ends and full stops (read from the .message file that --message-of writes).
message_line() {
  local text
  text=$(sed -E 's/((\\r|\\n|[ .\t]))+$//' "$DIR/list.txt.message")
  echo "SystemMessage: $text"
}

# The entries between the leading empty entry and the trailer, joined.
child_text() {
  sed '1d' "$DIR/list.txt" | head -n -3 | tr -d '\n'
}

# assert_framed CODE: the list begins with the empty entry and ends with the trailer of CODE.
assert_framed() {
  [ "$(head -n 1 "$DIR/list.txt")" = "" ] || fail "$DIR: first entry is not empty"
  printf '%s\n' "--" "$(message_line)" "$HYPHENS" >"$DIR/trailer.expected"
  tail -n 3 "$DIR/list.txt" >"$DIR/trailer.actual"
  assert_same "$DIR/trailer.expected" "$DIR/trailer.actual"
  grep -q . "$DIR/list.txt.message" || fail "$DIR: no system text for the code"
}

# --- A short output written at once: one entry, exactly framed; one console line more. ---------
capture two-lines "" "$CHILD bytes 75 6d 0d 0a 64 6f 69 73 0d 0a" --message-of 109
printf '%s\n' "" 'um\r\ndois\r\n' "--" "$(message_line)" "$HYPHENS" >"$DIR/list.expected"
assert_same "$DIR/list.expected" "$DIR/list.txt"
printf '%s\n' "" "um" "dois" "" >"$DIR/console.expected"
assert_same "$DIR/console.expected" "$DIR/console.txt"

# --- One write of 600 bytes: entries of at most 255 bytes that join to the whole. ---------------
capture block "" "$CHILD block 600" --message-of 109
assert_framed
expected=$(for i in $(seq 0 599); do printf '%d' $((i % 10)); done)
[ "$(child_text)" = "$expected" ] || fail "block: output lost or reordered: $(child_text)"
sed '1d' "$DIR/list.txt" | head -n -3 | awk 'length($0) > 255 { exit 1 }' \
  || fail "block: an entry holds more than 255 bytes"
[ "$(sed '1d' "$DIR/list.txt" | head -n -3 | wc -l)" -ge 3 ] || fail "block: fewer than 3 entries"

# --- Many writes: everything arrives in order, on the console as well. --------------------------
capture many-lines "" "$CHILD lines 60" --message-of 109
assert_framed
expected=$(for i in $(seq 1 60); do printf 'linha %d\\r\\n' "$i"; done)
[ "$(child_text)" = "$expected" ] || fail "many-lines: output out of order or incomplete: $(child_text)"
[ "$(head -n 1 "$DIR/console.txt")" = "" ] || fail "many-lines: console does not begin with an empty line"
expected_console=$(for i in $(seq 1 60); do printf 'linha %d' "$i"; done)
[ "$(tr -d '\r\n' <"$DIR/console.raw")" = "$expected_console" ] || fail "many-lines: console differs"

# --- Code page 850 output is recorded and shown in code page 1252. ------------------------------
# "ação" in code page 850: 61 87 C6 6F.
capture oem "" "$CHILD bytes 61 87 c6 6f 0d 0a" --message-of 109
assert_framed
[ "$(child_text)" = 'ação\r\n' ] || fail "oem: recorded as $(child_text)"
[ "$(sed -n 2p "$DIR/console.txt")" = "ação" ] || fail "oem: shown as $(sed -n 2p "$DIR/console.txt")"
printf 'a\xe7\xe3o\r\n' | cmp -s - <(sed -n 2p "$DIR/console.raw") \
  || fail "oem: console bytes are not code page 1252"

# --- A program that does not exist: the trailer with the reason, nothing on the console. --------
capture missing "" "$(winpath "$TEST_PROGRAMS/nao_existe.exe") x" --message-of 2
assert_framed
[ "$(wc -l <"$DIR/list.txt")" -eq 4 ] || fail "missing: list holds more than the framing"
[ ! -s "$DIR/console.raw" ] || fail "missing: something reached the console"

# --- A grandchild that keeps the write end open keeps the loop running until it exits. ----------
capture grandchild "" "$CHILD spawn 1500" --message-of 109
assert_framed
[ "$(child_text)" = 'filho terminou\r\nneto terminou\r\n' ] || fail "grandchild: $(child_text)"

# --- The child's standard input is at its end: what the technician typed stays the program's. ----
capture stdin 'first\nsecond\n' "$CHILD readline" --read-line-first --message-of 109
[ "$(head -n 1 "$DIR/list.txt")" = "lido pelo programa: first" ] || fail "stdin: program read $(head -n 1 "$DIR/list.txt")"
sed -i 1d "$DIR/list.txt"
assert_framed
[ "$(child_text)" = 'lido: \r\n' ] || fail "stdin: child read $(child_text)"

# --- With the command interpreter: a built-in command of cmd runs; without it, it cannot start. --
capture with-cmd "" "echo ola mundo" --with-cmd --message-of 109
assert_framed
[ "$(child_text)" = 'ola mundo\r\n' ] || fail "with-cmd: $(child_text)"
capture without-cmd "" "echo ola mundo" --message-of 2
assert_framed
[ "$(wc -l <"$DIR/list.txt")" -eq 4 ] || fail "without-cmd: the command ran"

echo "runner: all cases passed"
