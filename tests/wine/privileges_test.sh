#!/usr/bin/env bash
# Updater.exe when the database lacks a procedure that the privileges script calls (stand-in
# tools; see site_lib.sh): the stand-in isql answers each call of SP_ROLES_PRIVILEGES as Firebird
# 3's does for an unknown procedure. The roles are left without their privileges, so the run
# stops right after the script, naming its first call of the procedure and isql's words, before
# the login check: exit status 1, no closing line, the scripts gone, no password shown or logged.
# Options 2 and 4 then give the site back (the original database at its own path, the servers as
# they were, only service tools run after the script); option 3, which keeps no journal, ends its
# report with what is left on the database.
source "$(dirname "$0")/site_lib.sh"

NOT_GIVEN="Exception: Os privilégios não foram atribuídos: EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'TABLES', 'SELECT', 'USERS', 'N'): Statement failed, SQLSTATE = 42000 Dynamic SQL Error -SQL error code = -204 -Procedure unknown -SP_ROLES_PRIVILEGES"

# One case a line: LABEL|OPTION|THE REPORT'S LINES AFTER THE FIRST, separated by "#", {DB} for the
# database's folder|FILES KEPT AS FALHA_|SERVICES AFTERWARDS (comma-separated).
CASES="option 2, the site given back|2|O banco de dados original está de volta em {DB}\\BANCO.FDB. O Firebird 2.1 está em execução.|BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK VG_BACKUP_FILE.FBK V3_BANCO.FDB|FirebirdGuardianFirebird_2_1 RUNNING,FirebirdServerFirebird_2_1 RUNNING,FirebirdServerFirebird_3 RUNNING
option 3, the privileges left incomplete|3|Os privilégios do banco {DB}\\BANCO.FDB ficaram incompletos; corrija o script de procedures e execute a opção 3 novamente.||FirebirdGuardianDefaultInstance RUNNING,FirebirdServerDefaultInstance RUNNING,FirebirdServerFirebird_3 RUNNING"

while IFS='|' read -r label option report kept services; do
  new_site privileges "$option" no
  typed "$option" '' ''
  export STANDIN_UNKNOWN_PROCEDURE=SP_ROLES_PRIVILEGES
  run_updater "$DATA_W\\BANCO.FDB"
  unset STANDIN_UNKNOWN_PROCEDURE
  [ "$RUN_STATUS" -eq 1 ] || { tail -n 5 "$S/console.txt" >&2; fail "$label: exit status $RUN_STATUS, expected 1"; }

  mapfile -t lines < <(tr '#' '\n' <<<"${report//\{DB\}/$DATA_W}")
  expect_failure_end "$NOT_GIVEN" "${lines[@]}"

  # Nothing ran after the privileges script but the service tools that give the site back: not
  # the login check, not the look at the roles' privileges.
  after=$(tools_after "-i $APP_W\\__temp.dat")
  [ -z "$after" ] || ! grep -qvxE 'sc\.exe|instsvc\.exe' <<<"$after" ||
    fail "$label: after the privileges script ran: $(echo $after)"
  check_given_back "$label" $kept
  IFS=, read -ra after_services <<<"$services"
  expect_services "$label" "${after_services[@]}"
  check_secrets
  echo "privileges: $label: ok"
done <<<"$CASES"
