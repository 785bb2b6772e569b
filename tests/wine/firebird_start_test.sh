#!/usr/bin/env bash
# The "FIREBIRD" start of Updater.exe: no banner, no menu, no opening log entries; option 1's
# notices without a prompt after them. The program folder (the build folder) holds none of the
# companion files, so the run then ends through the failure report with exit status 1.
source "$(dirname "$0")/lib.sh"
EXPECTED=$UPDATER_SOURCE_DIR/tests/wine/expected

firebird_case() {  # NAME ARG
  local name=$1 arg=$2
  local site
  site=$(new_sandbox "firebird-$name")
  printf '\r\n\r\n\r\n\r\n' >"$site/input.txt"
  run_in "$site" "$site/input.txt" "$UPDATER_EXE" "$arg"
  [ "$RUN_STATUS" -eq 1 ] || fail "$name: exit status $RUN_STATUS, expected 1"

  local count
  count=$(wc -l <"$EXPECTED/firebird_start_notices.txt")
  head -n "$count" "$site/console.txt" >"$site/start.txt"
  assert_same "$EXPECTED/firebird_start_notices.txt" "$site/start.txt"
  assert_not_contains "$site/console.txt" "VERSÃO"
  assert_not_contains "$site/console.txt" "Informe uma das opções"
  assert_not_contains "$site/console.txt" "Para continuar pressione <ENTER>"

  # The end: "{kind}: {message}", a blank line, the last prompt.
  tail -n 2 "$site/console.txt" >"$site/end.txt"
  printf '\nPressione <ENTER> para fechar.\n' >"$site/expected-end.txt"
  assert_same "$site/expected-end.txt" "$site/end.txt"
  local report
  report=$(tail -n +"$((count + 1))" "$site/console.txt" | grep -m1 -E '^[A-Z][A-Za-z]*: ' || true)
  [ -n "$report" ] || fail "$name: no failure report after the notices"

  run_log_text "$site" >"$site/log.txt"
  assert_not_contains "$site/log.txt" "PROCESSO INICIADO"
  grep -qF -- "$report" "$site/log.txt" || fail "$name: the run log lacks the failure report"
  tail -n 1 "$site/log.txt" | grep -qE '^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} ' ||
    fail "$name: the last log line has no stamp"
}

firebird_case exact FIREBIRD
# Blanks around the word are trimmed away; the argument reaches the program in double quotes.
firebird_case blanks ' FIREBIRD '

echo "firebird start: ok"
