# Shared helpers of the Wine integration tests: sourced by tests/wine/*_test.sh.
set -euo pipefail
: "${UPDATER_BUILD_DIR:?}" "${UPDATER_SOURCE_DIR:?}" "${WINEPREFIX:?}"

UPDATER_EXE=$UPDATER_BUILD_DIR/Updater.exe
# The ANSI code page of the Windows that LC_ALL gives (pt_BR: 1252), in which the program writes
# its run log and a redirected console.
ANSI_CODE_PAGE=${ANSI_CODE_PAGE:-CP1252}
TEST_PROGRAMS=$UPDATER_BUILD_DIR/test-programs

fail() { echo "FAIL: $*" >&2; exit 1; }

# The Windows path of a Linux path (Wine maps / to Z:).
winpath() { local p=${1//\//\\}; echo "Z:$p"; }

# A new empty folder for one test: prints its path.
new_sandbox() {
  mkdir -p "$UPDATER_BUILD_DIR/sandboxes"
  mktemp -d "$UPDATER_BUILD_DIR/sandboxes/${1:-site}.XXXXXX"
}

# run_in DIR INPUT_FILE PROGRAM [ARGS...]: runs PROGRAM under Wine from the current folder DIR
# with standard input from INPUT_FILE. Console output, decoded from the ANSI code page, goes to
# DIR/console.txt; the exit status (low byte, as the shell sees it) to $RUN_STATUS.
run_in() {
  local dir=$1 input=$2; shift 2
  set +e
  (cd "$dir" && wine "$@" <"$input" >"$dir/console.raw" 2>"$dir/stderr.txt")
  RUN_STATUS=$?
  set -e
  iconv -f "$ANSI_CODE_PAGE" -t UTF-8 <"$dir/console.raw" | sed 's/\r$//' >"$dir/console.txt"
  take_log_lines "$dir/console.txt"
}

# take_log_lines CONSOLE_FILE: the lines that say where the run's log is (" - log desta
# execução: PATH." in the summary, " Log desta execução: PATH." at the end of a failure report,
# of a recovery at start-up) must name a log that is there; they go from CONSOLE_FILE to
# CONSOLE_FILE.logs, so that the comparisons of the console's other lines stay as they were.
take_log_lines() {
  local console=$1 line path
  : >"$console.logs"
  while IFS= read -r line; do
    path=${line#* [Ll]og desta execu*: }
    path=${path%.}
    # A drive is a link in the prefix's dosdevices (Z: is /, C: drive_c, a test's own drives).
    path="$WINEPREFIX/dosdevices/$(tr '[:upper:]' '[:lower:]' <<<"${path:0:1}"):${path:2}"
    path=${path//\\//}
    [ -f "$path" ] || fail "$console: the log it names is not there: $line"
    printf '%s\n' "$line" >>"$console.logs"
  done < <(grep -E '^( - l| L)og desta execu[^:]*: .*\.log\.$' "$console" || true)
  grep -vE '^( - l| L)og desta execu[^:]*: .*\.log\.$' "$console" >"$console.kept" || true
  mv "$console.kept" "$console"
}

# The one run log in DIR (Updater-ddmmyyyy-hhnnss.log, not the log of a recovery at start-up),
# decoded to UTF-8 with CR LF turned into LF (fails when not exactly one).
run_log_text() {
  local logs=("$1"/Updater-[0-9]*.log)
  [ ${#logs[@]} -eq 1 ] && [ -f "${logs[0]}" ] || fail "expected one run log in $1, found: ${logs[*]}"
  iconv -f "$ANSI_CODE_PAGE" -t UTF-8 <"${logs[0]}" | sed 's/\r$//'
}

# start_journal FOLDER: the recording stand-in tools started from now on keep their journal in
# FOLDER (one file a run).
start_journal() {
  mkdir -p "$1"
  export STANDIN_JOURNAL
  STANDIN_JOURNAL=$(winpath "$1")
}

# The journal that the recording stand-in tools keep in FOLDER: their records, in the order they
# ran.
journal_text() {
  local records=("$1"/*.txt)
  [ -f "${records[0]}" ] || return 0
  cat "${records[@]}"
}

# assert_same EXPECTED_FILE ACTUAL_FILE: the two texts are equal (shows a diff otherwise).
assert_same() {
  diff -u "$1" "$2" >&2 || fail "$2 differs from $1"
}

assert_contains() {  # FILE TEXT
  grep -qF -- "$2" "$1" || fail "$1 lacks: $2"
}

assert_not_contains() {  # FILE TEXT
  if grep -qF -- "$2" "$1"; then fail "$1 holds: $2"; fi
}
