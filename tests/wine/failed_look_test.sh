#!/usr/bin/env bash
# Updater.exe, option 1, on a site whose 2.1 server runs as the default instance, where sc cannot
# tell the state of the 2.1 guardian (stand-in tools; see site_lib.sh): every query of it fails
# with status 1 and no state. The look before step 1 is a warning in the run log, the guardian
# then counts as running, step 49 stops it with its server, and the end starts it again: the
# 2.1 server runs after the run, which says it had one warning and ends with exit status 2.
source "$(dirname "$0")/site_lib.sh"

new_site failed-look 1 no
typed 1 '' ''
export STANDIN_FAIL_SC="query FirebirdGuardianDefaultInstance"
run_updater
unset STANDIN_FAIL_SC

SUMMARY="Concluído com 1 aviso(s); veja os detalhes no log da execução."
[ "$RUN_STATUS" -eq 2 ] || { tail -n 5 "$S/console.txt" >&2; fail "exit status $RUN_STATUS, expected 2"; }
grep -A1 -xF "$SUMMARY" "$S/console.txt" | tail -n 1 | grep -q '^Resumo da execu' ||
  fail "no count of warnings before the summary"
[ "$(tail -n 1 "$S/console.txt")" = "$CLOSING" ] || fail "no closing line"
check_summary 1
printf '%s\n' "Aviso: consultando o serviço FirebirdGuardianDefaultInstance: o sc terminou com o código 1." \
  >"$S/expected-warnings.txt"
log_entries | grep '^Aviso: ' >"$S/warnings.txt" || true
assert_same "$S/expected-warnings.txt" "$S/warnings.txt"
assert_not_contains "$S/console.txt" "Aviso:"

# The queries, the steps, and at the end the query of the guardian (which fails again) and its
# start, as on a site whose looks answer.
expected_run_commands 1 no >"$S/expected-commands.txt"
grep -qxF "sc.exe start FirebirdGuardianDefaultInstance" "$S/expected-commands.txt" ||
  fail "the expected commands lack the start at the end"
check_commands "$S/expected-commands.txt"
check_login_script 1
check_secrets
expect_services "failed look" "FirebirdGuardianDefaultInstance RUNNING" "FirebirdServerDefaultInstance RUNNING" \
  "FirebirdServerFirebird_3 RUNNING"
echo "failed look: the 2.1 server runs again after option 1, with the warning"
