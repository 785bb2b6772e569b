#!/usr/bin/env bash
# Updater.exe when the login check finds a login that does not work (stand-in tools; see
# site_lib.sh): the stand-in isql refuses a user, or lets one in without its role. The run stops
# right after the check, before anything says the database is ready: exit status 1, the failure
# report with one line per problem (options 2 and 4 add where the original database is), no
# closing line, the check's script gone, no password shown or logged.
source "$(dirname "$0")/site_lib.sh"

REFUSED="Your user name and password are not defined. Ask your database administrator to set up a Firebird login."

# One case a line: LABEL|OPTION|STAND-IN SETTING|REPORT LINES, separated by ";", {DB} for the
# database's folder.
CASES="refused user, option 3|3|STANDIN_LOGIN_REFUSED=VGUSERSAUDE|VGUSERSAUDE: $REFUSED
role not given, option 2|2|STANDIN_LOGIN_WITHOUT_ROLE=VGSUBADMINSAUDE|VGSUBADMINSAUDE: entrou sem o papel SUBADMIN;O banco de dados original está em {DB}\\BKP_ORIGINAL_BANCO.FDB.
SYSDBA refused, option 1|1|STANDIN_LOGIN_REFUSED=SYSDBA|Firebird 3 na porta 3053: $REFUSED"

while IFS='|' read -r label option setting report; do
  new_site login-check "$option" no
  typed "$option" '' ''
  export "${setting?}"
  if [ "$option" = 1 ]; then run_updater; else run_updater "$DATA_W\\BANCO.FDB"; fi
  unset "${setting%%=*}"
  [ "$RUN_STATUS" -eq 1 ] || { tail -n 5 "$S/console.txt" >&2; fail "$label: exit status $RUN_STATUS, expected 1"; }

  { echo "Exception: A conferência dos acessos encontrou problemas:"
    tr ';' '\n' <<<"${report//\{DB\}/$DATA_W}"
    printf '%s\n' "" "Pressione <ENTER> para fechar."
  } >"$S/expected-end.txt"
  tail -n "$(wc -l <"$S/expected-end.txt")" "$S/console.txt" >"$S/end.txt"
  assert_same "$S/expected-end.txt" "$S/end.txt"
  while IFS= read -r line; do assert_logged "$line"; done < <(head -n -2 "$S/expected-end.txt")
  assert_not_contains "$S/console.txt" "$CLOSING"
  assert_not_contains "$S/log.txt" "$CLOSING"
  assert_not_contains "$S/console.txt" "Um arquivo de banco de dados atualizado"

  # Nothing ran after the check, which read the logins and is gone.
  [ "$(journal_text "$S/journal" | sed -n 's/^cmd: //p' | tail -n 1)" = "$(login_check_command)" ] ||
    fail "$label: the login check was not the last tool of the run"
  check_login_script "$option"
  check_secrets
  echo "login check: $label: ok"
done <<<"$CASES"
