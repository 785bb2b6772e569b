#!/usr/bin/env bash
# The menu start of Updater.exe: the banner with the version of the program's own version
# resource, the menu, an option that is not 1 to 4, the failure report, the run log file in the
# current folder, and exit status 1.
source "$(dirname "$0")/lib.sh"
EXPECTED=$UPDATER_SOURCE_DIR/tests/wine/expected

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$UPDATER_BUILD_DIR/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the build's CMake cache"

# The run log with each stamp "dd/mm/yyyy hh:nn:ss " (the separators of pt-BR) replaced by STAMP.
log_without_stamps() {
  run_log_text "$1" | sed -E 's#^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} #STAMP #'
}

# Every line of the run log file ends with CR LF, there is no byte-order mark, and the name is
# Updater-ddmmyyyy-hhnnss.log.
assert_log_file_form() {
  local logs=("$1"/Updater-*.log)
  local name=${logs[0]##*/}
  [[ $name =~ ^Updater-[0-3][0-9][01][0-9][0-9]{4}-[0-2][0-9][0-5][0-9][0-5][0-9]\.log$ ]] ||
    fail "run log name: $name"
  [ "$(head -c 3 "${logs[0]}" | od -An -tx1 | tr -d ' ')" != "efbbbf" ] || fail "run log has a BOM"
  local lines crlf
  lines=$(wc -l <"${logs[0]}")
  crlf=$(grep -c $'\r$' "${logs[0]}")
  [ "$lines" -eq "$crlf" ] || fail "run log: $crlf of $lines lines end with CR LF"
}

menu_case() {  # NAME INPUT_TEXT [ARGS...]: an invalid option typed (or none) at the menu
  local name=$1 typed=$2; shift 2
  local site
  site=$(new_sandbox "menu-$name")
  printf '%b' "$typed" >"$site/input.txt"
  run_in "$site" "$site/input.txt" "$UPDATER_EXE" "$@"
  [ "$RUN_STATUS" -eq 1 ] || fail "$name: exit status $RUN_STATUS, expected 1"
  sed "s/@VERSION@/$version/" "$EXPECTED/menu_invalid_option.txt" >"$site/expected.txt"
  assert_same "$site/expected.txt" "$site/console.txt"
  log_without_stamps "$site" >"$site/log.txt"
  assert_same "$EXPECTED/menu_invalid_option.log" "$site/log.txt"
  assert_log_file_form "$site"
  LAST_SITE=$site
}

logs_beside_program_before=$(find "$UPDATER_BUILD_DIR" -maxdepth 1 -name 'Updater-*.log' | wc -l)

menu_case typed-nine '9\r\n\r\n'
typed_nine_site=$LAST_SITE
menu_case typed-3a '3a\n\n'
menu_case typed-minus-one ' -1 \n\n' 'C:\Dados\BANCO.FDB'
# A first argument in small letters is not the "FIREBIRD" start.
menu_case lowercase-firebird '0\n\n' firebird
# Standard input already at its end: the option reads as empty and the wait for ENTER returns.
menu_case end-of-input ''

# The run log went to the current folder (the sandbox), not beside the program.
logs_beside_program_after=$(find "$UPDATER_BUILD_DIR" -maxdepth 1 -name 'Updater-*.log' | wc -l)
[ "$logs_beside_program_before" -eq "$logs_beside_program_after" ] ||
  fail "a run log was written beside the program"

# The log file's bytes are code page 1252: "opções" is 6F 70 E7 F5 65 73.
od -An -tx1 "$typed_nine_site"/Updater-*.log | tr -d ' \n' | grep -q '6f70e7f56573' ||
  fail "run log lacks the CP 1252 bytes of \"opções\""

echo "menu: ok"
