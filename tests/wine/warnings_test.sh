#!/usr/bin/env bash
# Updater.exe, option 2, on a site where two tools fail in a way the run survives (stand-in tools;
# see site_lib.sh): isql reports a failed statement of the domains script on the 2.1 database
# (step 30), and instsvc fails to install 2.1 under its own name (step 38; the program then asks
# sc whether the service is there, and it is not). Each is an "Aviso:" entry in the run log; the
# run goes on to the end, says how many warnings there were just before the blank line and the
# closing line, on the console and in the log, and ends with exit status 2.
source "$(dirname "$0")/site_lib.sh"

new_site warnings 2 no
typed 2 '' ''
export STANDIN_FAIL_ISQL=ScriptCriacaoDomains.sql STANDIN_FAIL_INSTSVC=Firebird_2_1
run_updater "$DATA_W\\BANCO.FDB"
unset STANDIN_FAIL_ISQL STANDIN_FAIL_INSTSVC

SUMMARY="Concluído com 2 aviso(s); veja os detalhes no log da execução."
[ "$RUN_STATUS" -eq 2 ] || { tail -n 5 "$S/console.txt" >&2; fail "exit status $RUN_STATUS, expected 2"; }
# The count of warnings, then the summary of what the run proved (check_summary), then the
# closing line.
printf '%s\n' "$SUMMARY" "" "$CLOSING" >"$S/expected-end.txt"
{ grep -xF "$SUMMARY" "$S/console.txt" || true; tail -n 2 "$S/console.txt"; } >"$S/end.txt"
assert_same "$S/expected-end.txt" "$S/end.txt"
grep -A1 -xF "$SUMMARY" "$S/console.txt" | tail -n 1 | grep -q '^Resumo da execu' ||
  fail "the summary does not follow the count of warnings"
check_summary 2

# The warnings, in the order of the steps, and the summary, logged; the console shows neither.
printf '%s\n' \
  "Aviso: Criando os novos Domains: Statement failed, SQLSTATE = 42000 unsuccessful metadata update -the stand-in was told to fail" \
  "Aviso: Instalando serviço do Firebird 2.1 com o novo nome: o instsvc terminou com o código 1." \
  "$SUMMARY" "$CLOSING" >"$S/expected-entries.txt"
log_entries | grep -e '^Aviso: ' -e '^Concluído com ' -e '^\*\*\*\*\*\*\* PROCESSO FINALIZADO' >"$S/warnings.txt" || true
assert_same "$S/expected-entries.txt" "$S/warnings.txt"
assert_not_contains "$S/console.txt" "Aviso:"

# Every step ran, with the query after the failed instsvc.
expected_run_commands 2 no |
  sed '/instsvc\.exe" i -s -a -g -n Firebird_2_1$/a sc.exe query FirebirdGuardianFirebird_2_1' >"$S/expected-commands.txt"
check_commands "$S/expected-commands.txt"
check_login_script 2
check_secrets
echo "warnings: the run went on, logged each warning and ended with exit status 2"
