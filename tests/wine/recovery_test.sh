#!/usr/bin/env bash
# Updater.exe interrupted by Ctrl+C (SIGINT, as a program started from a shell gets it) while a
# tool of option 2 or 4 hangs after step 18 moved the original database aside (stand-in tools;
# see site_lib.sh). The tool is ended and the site given back in the log only: the original
# database at its own path with its own bytes, the run's files kept as FALHA_<start>_..., the
# servers as they were before the run, the journal gone. The console ends with the interruption
# and where the original database is, the program waits for ENTER and ends with exit status 1. A
# second Ctrl+C while the site is given back changes nothing.
source "$(dirname "$0")/site_lib.sh"

# One case a line: LABEL|OPTION|TOOL|TEXT OF ITS COMMAND LINE IT HANGS ON|CTRL+C COUNT|FILES KEPT AS
# FALHA_|SERVICES AFTERWARDS (comma-separated). Option 4 has installed Firebird 3 (which did not
# run before) and given 2.1 its own name by step 51.
CASES="gbak restoring on 2.1, option 2|2|gbak.exe|-c -v -user|1|BANCO.FDB VG_BACKUP_FILE.FBK|FirebirdGuardianDefaultInstance RUNNING,FirebirdServerDefaultInstance RUNNING,FirebirdServerFirebird_3 RUNNING
IBEScript on its command file, option 2|2|IBEScript.exe|Comando_metadata_original.sql|1|BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK|FirebirdGuardianDefaultInstance RUNNING,FirebirdServerDefaultInstance RUNNING,FirebirdServerFirebird_3 RUNNING
gbak restoring on Firebird 3, option 4, Ctrl+C twice|4|gbak.exe|-fix_fss_d|2|BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK VG_BACKUP_FILE.FBK V3_BANCO.FDB|FirebirdGuardianFirebird_2_1 RUNNING,FirebirdServerFirebird_2_1 RUNNING,FirebirdServerFirebird_3 STOPPED"

while IFS='|' read -r label option tool hang presses kept services; do
  new_site recovery "$option" no
  hang_variable=STANDIN_HANG_$(tr '[:lower:]' '[:upper:]' <<<"${tool%.exe}")
  export "$hang_variable=$hang"
  # The answers up to the first step: the one at the end waits for the report.
  if [ "$option" = 2 ]; then
    typed 2 ''
    start_updater_on_pipe "$DATA_W\\BANCO.FDB"
  else
    typed 4 '' '' "$DATA_W\\BANCO.FDB"
    start_updater_on_pipe
  fi
  wait_for_record "$hang"
  kill -INT "$PID"
  if [ "$presses" = 2 ]; then  # again once the site is being given back (a tool after the hung one)
    records=$(ls "$S/journal" | wc -l)
    for tries in $(seq 300); do [ "$(ls "$S/journal" | wc -l)" -gt "$records" ] && break; sleep 0.05; done
    kill -INT "$PID"
  fi
  close_when_asked "$label"
  unset "$hang_variable"

  [ "$RUN_STATUS" -eq 1 ] || { tail -n 5 "$S/console.txt" >&2; fail "$label: exit status $RUN_STATUS, expected 1"; }
  printf '%s\n' "Execução interrompida." "$(given_back_line)" "" "Pressione <ENTER> para fechar." >"$S/expected-end.txt"
  tail -n 4 "$S/console.txt" >"$S/end.txt"
  assert_same "$S/expected-end.txt" "$S/end.txt"
  assert_logged "Execução interrompida."
  assert_logged "$(given_back_line)"
  log_entries >"$S/entries.txt"
  grep -q '^Recuperação: ' "$S/entries.txt" || fail "$label: the run log has no entry of the recovery"
  # After the hung tool, only the service tools that give the site back, in the log only.
  after=$(tools_after "$hang")
  [ -n "$after" ] && ! grep -qvxE 'sc\.exe|instsvc\.exe' <<<"$after" ||
    fail "$label: after the interruption ran: $(echo $after)"
  awk -v tool="$tool: stand-in tool" '$0 == tool { n = 0; next } /stand-in tool/ { ++n } END { exit (n > 0) }' \
    "$S/console.txt" || fail "$label: the console shows the output of the recovery's tools"
  check_given_back "$label" $kept
  IFS=, read -ra after_services <<<"$services"
  expect_services "$label" "${after_services[@]}"
  check_secrets
  [ -z "$(stand_ins_alive)" ] || fail "$label: a tool of the run is still there: $(stand_ins_alive)"
  echo "recovery: $label: ok"
done <<<"$CASES"
