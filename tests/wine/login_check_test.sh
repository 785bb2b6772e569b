#!/usr/bin/env bash
# Updater.exe when the login check finds a login that does not work (stand-in tools; see
# site_lib.sh): the stand-in isql refuses a user, or lets one in without its role. The run stops
# right after the check, before anything says the database is ready: exit status 1, the failure
# report with one line per problem and, after options 1 and 2, how the site was given back (the
# original database at its own path, the servers and Firebird 3's databases.conf as they were,
# only service tools run after the check), no closing line, the check's script gone, no password
# shown or logged.
source "$(dirname "$0")/site_lib.sh"

REFUSED="Your user name and password are not defined. Ask your database administrator to set up a Firebird login."

# One case a line: LABEL|OPTION|STAND-IN SETTING|REPORT LINES, separated by ";", {DB} for the
# database's folder|FILES KEPT AS FALHA_|SERVICES AFTERWARDS (comma-separated). Option 2 has given
# 2.1 its own name; Firebird 3, which option 1 installs, is left installed and stopped.
CASES="refused user, option 3|3|STANDIN_LOGIN_REFUSED=VGUSERSAUDE|VGUSERSAUDE: $REFUSED||FirebirdGuardianDefaultInstance RUNNING,FirebirdServerDefaultInstance RUNNING,FirebirdServerFirebird_3 RUNNING
role not given, option 2|2|STANDIN_LOGIN_WITHOUT_ROLE=VGSUBADMINSAUDE|VGSUBADMINSAUDE: entrou sem o papel SUBADMIN;O banco de dados original está de volta em {DB}\\BANCO.FDB. O Firebird 2.1 está em execução.|BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK VG_BACKUP_FILE.FBK V3_BANCO.FDB|FirebirdGuardianFirebird_2_1 RUNNING,FirebirdServerFirebird_2_1 RUNNING,FirebirdServerFirebird_3 RUNNING
SYSDBA refused, option 1|1|STANDIN_LOGIN_REFUSED=SYSDBA|Firebird 3 na porta 3053: $REFUSED;O Firebird 2.1 e o Firebird 3 estão como estavam antes da execução.||FirebirdGuardianDefaultInstance RUNNING,FirebirdServerDefaultInstance RUNNING,FirebirdServerFirebird_3 STOPPED"

while IFS='|' read -r label option setting report kept services; do
  new_site login-check "$option" no
  # The site's own databases.conf of Firebird 3, where option 1 installed it before.
  [ ! -d "$ROOT/Firebird_3_0" ] || printf '# aliases of the site\r\nOUTRO = C:\\Dados\\OUTRO.FDB\r\n' >"$ROOT/Firebird_3_0/databases.conf"
  [ ! -d "$ROOT/Firebird_3_0" ] || cp "$ROOT/Firebird_3_0/databases.conf" "$S/site-databases.conf"
  typed "$option" '' ''
  export "${setting?}"
  if [ "$option" = 1 ]; then run_updater; else run_updater "$DATA_W\\BANCO.FDB"; fi
  unset "${setting%%=*}"
  [ "$RUN_STATUS" -eq 1 ] || { tail -n 5 "$S/console.txt" >&2; fail "$label: exit status $RUN_STATUS, expected 1"; }

  mapfile -t lines < <(tr ';' '\n' <<<"${report//\{DB\}/$DATA_W}")
  expect_failure_end "Exception: A conferência dos acessos encontrou problemas:" "${lines[@]}"
  assert_not_contains "$S/log.txt" "$CLOSING"

  # No step ran after the check, which read the logins and is gone: only the service tools that
  # give the site back.
  after=$(tools_after "$(login_check_command)")
  [ -z "$after" ] || ! grep -qvxE 'sc\.exe|instsvc\.exe' <<<"$after" || fail "$label: after the login check ran: $(echo $after)"
  check_given_back "$label" $kept
  IFS=, read -ra after_services <<<"$services"
  expect_services "$label" "${after_services[@]}"
  if [ -f "$S/site-databases.conf" ]; then
    cmp -s "$S/site-databases.conf" "$ROOT/Firebird_3_0/databases.conf" ||
      fail "$label: Firebird 3's databases.conf is not the site's"
  fi
  check_login_script "$option"
  check_secrets
  echo "login check: $label: ok"
done <<<"$CASES"

# The applications' client: the same logins through the 2.1 kit's isql. A refusal there is a
# warning (exit status 2) that the summary at the end names; SYSDBA getting in with Firebird's
# built-in password, through either client, stops the run (exit status 1).
LEGACY_WARNING="Aviso: o cliente do Firebird 2.1 não entra pela porta 3053 (VGUSERSAUDE: $REFUSED); aplicativos que ainda usam o fbclient 2.1 não conseguirão conectar. Veja AuthServer, UserManager e WireCrypt no firebird.conf."
new_site login-check 3 no
typed 3 '' ''
export STANDIN_LEGACY_CLIENT_REFUSED=VGUSERSAUDE
run_updater "$DATA_W\\BANCO.FDB"
unset STANDIN_LEGACY_CLIENT_REFUSED
[ "$RUN_STATUS" -eq 2 ] || { tail -n 5 "$S/console.txt" >&2; fail "2.1 client refused: exit status $RUN_STATUS, expected 2"; }
printf '%s\n' "Concluído com 1 aviso(s); veja os detalhes no log da execução." \
  "Resumo da execução (hh:mm:ss):" \
  " - acessos conferidos: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE e VGUSERSAUDE entram pela porta 3053;" \
  " - ATENÇÃO: o cliente do Firebird 2.1 não entra pela porta 3053 (veja o log);" \
  "" "$CLOSING" >"$S/expected-end.txt"
tail -n 6 "$S/console.txt" | sed -E 's/^(Resumo da execução \()[0-9:]{8}\):$/\1hh:mm:ss):/' >"$S/end.txt"
assert_same "$S/expected-end.txt" "$S/end.txt"
assert_not_contains "$S/console.txt" "$LEGACY_WARNING"
assert_logged "$LEGACY_WARNING"
journal_text "$S/journal" | grep -qxF "cmd: $(legacy_login_check_command)" ||
  fail "2.1 client refused: the 2.1 kit's isql did not run the check"
check_secrets
echo "login check: the 2.1 client refused: ok"

new_site login-check 3 no
typed 3 '' ''
export STANDIN_DEFAULT_PASSWORD_OPEN=1
run_updater "$DATA_W\\BANCO.FDB"
unset STANDIN_DEFAULT_PASSWORD_OPEN
[ "$RUN_STATUS" -eq 1 ] || fail "masterkey let in: exit status $RUN_STATUS, expected 1"
grep -qxF "Exception: O SYSDBA entra com a senha padrão masterkey pela porta 3053." "$S/console.txt" ||
  fail "masterkey let in: the report does not say so"
assert_not_contains "$S/console.txt" "$CLOSING"
check_secrets
echo "login check: masterkey let in: ok"
