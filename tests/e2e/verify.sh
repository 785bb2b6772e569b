# The checks after the migration, sourced by run.sh: prints a short report and returns non-zero
# when a check fails. Uses run.sh's variables (SANDBOX, APP, DBDIR, INSTALL, EXPECT, CONSOLE,
# the passwords).
# shellcheck shell=bash

REPORT_FAILURES=0
# The head of a report: no failure counted yet, and its title.
report_start() {  # TITLE
  REPORT_FAILURES=0
  echo
  echo "==== $1 ===="
}
# The newest run log of the wizard in the program folder, or nothing.
newest_run_log() { ls -1t "$APP"/Updater-[0-9]*.log 2>/dev/null | head -1 || true; }
report() {  # OK|FAIL TEXT [DETAIL]
  if [ "$1" = OK ]; then
    printf '  ok    %s\n' "$2"
  else
    printf '  FAIL  %s\n' "$2"
    # sed reads to the end: head would leave it writing to a closed pipe (pipefail).
    [ -z "${3:-}" ] || printf '%s\n' "$3" | sed -n '1,20s/^/          /p'
    REPORT_FAILURES=$((REPORT_FAILURES + 1))
  fi
}
check() {  # TEXT COMMAND...: the command's output is the detail when it fails
  local text=$1 out; shift
  if out=$("$@" 2>&1); then report OK "$text"; else report FAIL "$text" "$out"; fi
}

V3_DB() { echo "127.0.0.1/3053:$DBDIR/V3_BANCO.FDB"; }
v3_sql() {  # USER PASSWORD [ROLE]: runs standard input on the migrated database
  local role=()
  [ -z "${3:-}" ] || role=(-role "$3")
  isql-fb -q -ch UTF8 -user "$1" -password "$2" "${role[@]}" "$(V3_DB)"
}
v3_value() {  # SQL returning one value, as SYSDBA
  echo "set heading off; $1" | v3_sql SYSDBA "$SYSDBA_PW" | sed '/^\s*$/d; s/^\s*//; s/\s*$//'
}

logged_in_as() {  # USER PASSWORD: logs in to the migrated database and asks who it is
  local out
  out=$(echo "set heading off; select current_user from rdb\$database;" | v3_sql "$1" "$2" 2>&1) ||
    { echo "$out"; return 1; }
  [ "$(echo "$out" | sed '/^\s*$/d; s/\s//g')" = "$1" ]
}

# The statements of an extraction that make indices and keys, sorted.
index_lines() { grep -E '^CREATE (UNIQUE )?((ASC|ASCENDING|DESC|DESCENDING) )?INDEX ' "$1" | sort; }
schema_lines() {
  grep -E '^CREATE (UNIQUE )?((ASC|ASCENDING|DESC|DESCENDING) )?INDEX |^ALTER TABLE .* ADD (CONSTRAINT|PRIMARY|UNIQUE|FOREIGN)|^CONSTRAINT [^ ]+ (PRIMARY KEY|UNIQUE) ' "$1" |
    sed -E 's/;$//; s/^(CONSTRAINT .*\))[,)]$/\1/' | sort
}

check_rows() {
  dump_rows "$SANDBOX/v3-rows.txt" -user SYSDBA -password "$SYSDBA_PW" "$(V3_DB)" || return 1
  local count
  for table in $(cat "$EXPECT/tables.txt"); do
    count=$(v3_value "select count(*) from \"$table\";")
    echo "$table: $count"
  done
  # The privileges script sets INFO_CLIENTE to script 31, release 999 (checked on its own).
  sed -E 's/^(SCRIPT +)30$/\131/; s/^(VERSAO_BANCO_RELEASE +)210$/\1999/' "$EXPECT/rows.txt" |
    diff - "$SANDBOX/v3-rows.txt"
}

check_indices() {
  isql-fb -x -user SYSDBA -password "$SYSDBA_PW" "$(V3_DB)" >"$SANDBOX/v3-metadata.sql" || return 1
  local missing
  missing=$(comm -23 <(schema_lines "$EXPECT/metadata.sql") <(schema_lines "$SANDBOX/v3-metadata.sql"))
  [ -z "$missing" ] || { echo "missing on Firebird 3:"; echo "$missing"; return 1; }
  [ "$(index_lines "$EXPECT/metadata.sql" | wc -l)" -gt 0 ] || { echo "no index in the original"; return 1; }
}

check_domains() {
  local domain users status=0
  for domain in $(grep -oiE '^CREATE DOMAIN [A-Z0-9_$]+' "$APP/ScriptCriacaoDomains.sql" | awk '{print toupper($3)}'); do
    users=$(v3_value "select count(*) from rdb\$relation_fields where rdb\$field_source = '$domain';")
    echo "$domain: $users column(s)"
    [ "${users:-0}" -gt 0 ] || status=1
  done
  return $status
}

check_users() {
  local user role password granted status=0
  while read -r user role password; do
    granted=$(v3_value "select count(*) from rdb\$user_privileges where rdb\$user = '$user'
      and rdb\$relation_name = '$role' and rdb\$privilege = 'M';")
    [ "$granted" = 1 ] || { echo "$user lacks the role $role"; status=1; }
    logged_in_as "$user" "$password" || { echo "$user cannot log in with its password"; status=1; }
  done <<EOF
VIRORODIRIVO RDB\$ADMIN $ADMIN_PW
VGSUBADMINSAUDE SUBADMIN $SUBADMIN_PW
VGUSERSAUDE USERS $USER_PW
EOF
  return $status
}

check_role_privileges() {
  local status=0 count
  # USERS reads every table and view and changes nothing; SUBADMIN may change data.
  echo "select count(*) from paciente; select count(*) from v_atendimento_paciente;" |
    v3_sql VGUSERSAUDE "$USER_PW" USERS >/dev/null || { echo "USERS cannot read"; status=1; }
  if echo "update cidade set uf = uf;" | v3_sql VGUSERSAUDE "$USER_PW" USERS >/dev/null 2>&1; then
    echo "USERS may update"; status=1
  fi
  echo "update cidade set uf = uf; rollback;" | v3_sql VGSUBADMINSAUDE "$SUBADMIN_PW" SUBADMIN \
    >/dev/null || { echo "SUBADMIN cannot update"; status=1; }
  count=$(v3_value "select count(*) from rdb\$user_privileges where rdb\$relation_name starting with 'PLG\$'
    and rdb\$user in ('SUBADMIN', 'USERS');")
  [ "$count" = 0 ] || { echo "$count privilege(s) on the security tables"; status=1; }
  count=$(v3_value "select count(*) from rdb\$user_privileges where rdb\$user in ('SUBADMIN', 'USERS')
    and rdb\$user_type <> 13;")
  [ "$count" = 0 ] || { echo "$count privilege(s) given to users named SUBADMIN or USERS"; status=1; }
  count=$(v3_value "select count(distinct rdb\$relation_name) from rdb\$user_privileges
    where rdb\$user = 'USERS' and rdb\$user_type = 13 and rdb\$privilege = 'S';")
  echo "USERS reads $count tables and views"
  [ "$count" -ge "$(($(wc -l <"$EXPECT/tables.txt") + 1))" ] || status=1
  return $status
}

# The look at the roles' privileges found every one: its proof names the original's tables and
# the migrated database's views, counted here without the program.
check_roles_proof_logged() {  # RUN_LOG
  local views
  views=$(v3_value "select count(*) from rdb\$relations where coalesce(rdb\$system_flag, 0) = 0
    and rdb\$view_blr is not null and rdb\$relation_name not starting with 'PLG\$';")
  check_logged_only "$1" "Conferência: os papéis SUBADMIN e USERS têm os privilégios pedidos em $(wc -l <"$EXPECT/tables.txt") tabelas e $views visões."
}

check_info_cliente() {
  local row
  row=$(v3_value "select script || '/' || versao_banco_release from info_cliente;")
  echo "SCRIPT/VERSAO_BANCO_RELEASE = $row"
  [ "$row" = "31/999" ]
}

check_sysdba() { logged_in_as SYSDBA "$SYSDBA_PW"; }

# The client of the site's applications (the relay's 2.x-speaking client root) logs in as each
# application user with its role, and SYSDBA too.
legacy_client_sql() {  # USER PASSWORD [ROLE]
  local role=()
  [ -z "${3:-}" ] || role=(-role "$3")
  with_root "$LEGACY_CLIENT_ROOT" isql-fb -q -user "$1" -password "$2" "${role[@]}" "$(V3_DB)"
}
check_legacy_client_logins() {
  local user role password out status=0
  while read -r user role password; do
    [ -n "$password" ] || { password=$role; role=""; }
    out=$(echo "set heading off; select current_user, current_role from rdb\$database;" |
      legacy_client_sql "$user" "$password" "$role" 2>&1 | sed '/^\s*$/d' | xargs)
    [ "$out" = "$user ${role:-NONE}" ] || { echo "$user through the 2.1 client: $out"; status=1; }
  done <<EOF
SYSDBA $SYSDBA_PW
VIRORODIRIVO $ADMIN_PW
VGSUBADMINSAUDE SUBADMIN $SUBADMIN_PW
VGUSERSAUDE USERS $USER_PW
EOF
  return $status
}

# Firebird's built-in SYSDBA password, which the kit's security database came with for the legacy
# login, is refused on 3053 through either client.
check_default_password_refused() {
  local status=0
  if echo "select 1 from rdb\$database;" | v3_sql SYSDBA masterkey >/dev/null 2>&1; then
    echo "masterkey gets in through the Firebird 3 client"; status=1
  fi
  if echo "select 1 from rdb\$database;" | legacy_client_sql SYSDBA masterkey >/dev/null 2>&1; then
    echo "masterkey gets in through the 2.1 client"; status=1
  fi
  return $status
}

check_databases_conf() {
  local conf="$INSTALL/Firebird_3_0/databases.conf" expected
  expected="\"$(winpath "$DBDIR")\\V3_BANCO.FDB\""
  grep -qF -- "$expected" "$conf" || { echo "$conf does not name $expected"; return 1; }
  ! grep -q '###DATABASENAME###' "$conf" || { echo "placeholder left in $conf"; return 1; }
}

check_firebird_conf() {
  cmp "$APP/firebird.conf" "$INSTALL/Firebird_3_0/firebird.conf"
}

check_saved_files() {
  local f status=0
  for f in BKP_ORIGINAL_BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK VG_BACKUP_FILE.FBK \
           BANCO.FDB V3_BANCO.FDB; do
    [ -s "$DBDIR/$f" ] || { echo "missing $DBDIR/$f"; status=1; }
  done
  return $status
}

check_no_temporary_scripts() {
  local left
  left=$(cd "$APP" && ls -1 __temp.dat __temp1.dat __conferencia.dat __verificacao.dat __textos.dat Comando_* 2>/dev/null || true)
  [ -z "$left" ] || { echo "left in $APP: $left"; return 1; }
  # The relay's copies of the scripts isql read (they hold passwords too).
  left=$(ls -1A "$RUN/scratch" 2>/dev/null || true)
  [ -z "$left" ] || { echo "left in $RUN/scratch: $left"; return 1; }
}

check_no_password_shown() {  # FILE...
  local file secret status=0
  for file in "$@"; do
    [ -f "$file" ] || { echo "missing $file"; status=1; continue; }
    for secret in "${SECRETS[@]}"; do
      if grep -qF -- "$secret" "$file"; then echo "a password appears in $file"; status=1; fi
    done
  done
  return $status
}

# The reconciliation entries of the run log, with the counts of the sample database itself.
check_reconciliation_logged() {  # RUN_LOG
  local tables records indices log
  read -r tables records indices <"$EXPECT/counts.txt"
  log=$(iconv -f CP1252 -t UTF-8 <"$1" | sed 's/\r$//')
  local restored="Conferência: $tables tabelas, $records registros e $indices índices iguais no backup e no restore."
  local recreated="Conferência: os $indices índices do banco original foram recriados."
  echo "expected: $restored (after steps 19 and 51)"
  echo "expected: $recreated (after step 40)"
  [ "$(grep -cF -- "$restored" <<<"$log")" = 2 ] && [ "$(grep -cF -- "$recreated" <<<"$log")" = 1 ] ||
    { echo "the run log has:"; grep -F 'Conferência' <<<"$log"; return 1; }
}

# ---- The wizard's own account of the run: exit status, warnings, the tools it started --------

# The run log as text (UTF-8, LF).
run_log_text() { iconv -f CP1252 -t UTF-8 <"$1" | sed 's/\r$//'; }

# No warning: nothing in the run log begins with "Aviso:" and the console has no summary line.
check_no_warnings() {  # RUN_LOG
  local warnings
  warnings=$(run_log_text "$1" | grep -E '^([0-9/]+ [0-9:]+ )?Aviso: ' || true)
  [ -z "$warnings" ] || { echo "$warnings"; return 1; }
  ! grep -F 'Concluído com' "$CONSOLE"
}

# TEXT is an entry of the run log and is not on the console.
check_logged_only() {  # RUN_LOG TEXT
  run_log_text "$1" | grep -F -- "$2" >/dev/null || { echo "not in the run log: $2"; return 1; }
  ! grep -F -- "$2" "$CONSOLE" || { echo "(the line above is on the console)"; return 1; }
}

# The tools the relay ran for the latest run (from line RELAY_LOG_FROM of its log, which
# run_updater sets), in order, one "tool arguments" a line (passwords masked).
relay_tools() {
  tail -n "+${RELAY_LOG_FROM:-1}" "$SANDBOX/relay.log" |
    sed -nE 's/^[0-9:.]+ ([a-z0-9]+\.exe) \[[^]]*\] ?(.*) \(in [^()]*\)$/\1 \2/p'
}

# Before anything else, the wizard asked sc.exe about the five Firebird services; the answers
# went to the run log only (the console shows no service as RUNNING: sc's start and stop answers
# say START_PENDING and STOP_PENDING).
SITE_SERVICES="FirebirdGuardianDefaultInstance FirebirdServerDefaultInstance FirebirdGuardianFirebird_2_1 FirebirdServerFirebird_2_1 FirebirdServerFirebird_3"
check_services_learned() {  # RUN_LOG
  local first expected="" name status=0
  for name in $SITE_SERVICES; do expected+="sc.exe query $name"$'\n'; done
  # The look at the database comes before them, and changes nothing either.
  first=$(relay_tools | grep -vF -e '\__textos.dat' -e '\__verificacao.dat' | sed -n 1,5p)
  echo "first tools started:"; echo "$first"
  [ "$(sort <<<"$first")" = "$(sed '/^$/d' <<<"$expected" | sort)" ] || status=1
  ! grep -nE 'STATE +: 4 +RUNNING' "$CONSOLE" || { echo "a query's answer is on the console"; status=1; }
  run_log_text "$1" | grep -E 'STATE +: 4 +RUNNING' >/dev/null ||
    { echo "no query answer in the run log"; status=1; }
  return $status
}

# The registry of services in the relay after the run, against the expected lines.
check_services() {  # "NAME STATE"...
  diff <(printf '%s\n' "$@" | sort -f) <(sort -f "$RUN/services.txt")
}

# A server answers on PORT: SYSDBA logs in to DATABASE with PASSWORD.
check_server_answers() {  # PORT DATABASE PASSWORD
  local out
  out=$(echo "set heading off; select 'ANSWERS' from rdb\$database;" |
    isql-fb -q -user SYSDBA -password "$3" "127.0.0.1/$1:$2" 2>&1) || { echo "$out"; return 1; }
  grep -q ANSWERS <<<"$out" || { echo "$out"; return 1; }
}

# The tools right after the one matching PATTERN are the ones given (each an ERE for one line).
check_tools_after() {  # PATTERN NEXT...
  local pattern=$1; shift
  local tools at line i=0 status=0
  tools=$(relay_tools)
  at=$(grep -nE -- "$pattern" <<<"$tools" | tail -1 | cut -d: -f1)
  [ -n "$at" ] || { echo "no tool matches $pattern"; return 1; }
  sed -n "$at,$((at + $#))p" <<<"$tools"
  for pattern in "$@"; do
    i=$((i + 1))
    line=$(sed -n "$((at + i))p" <<<"$tools")
    if [ "$pattern" = '<end>' ]; then
      [ -z "$line" ] || { echo "not the last tool"; status=1; }
    else
      grep -qE -- "$pattern" <<<"$line" || { echo "expected next: $pattern"; status=1; }
    fi
  done
  return $status
}

# The access check's command line: the Firebird 3 kit's isql on __conferencia.dat of the program
# folder.
LOGIN_CHECK_TOOL='^isql\.exe -q -m -i Z:.*\\Migracao\\__conferencia\.dat$'
# The look at the roles' privileges after it, on the same script name.
PRIVILEGES_LOOK_TOOL='^isql\.exe -q -m -nodbtriggers -i Z:.*\\Migracao\\__conferencia\.dat$'
PRIVILEGES_TOOL='^isql\.exe 127\.0\.0\.1/3053:.* -i Z:.*\\Migracao\\__temp\.dat$'

# The end of a report: where to look, and whether every check passed.
report_end() {  # RUN_LOG
  echo "Console: $CONSOLE"
  echo "Relay log: $SANDBOX/relay.log"
  if [ "$REPORT_FAILURES" -eq 0 ]; then
    echo "All checks passed in $(( $(date +%s) - started )) s."
  else
    echo "$REPORT_FAILURES check(s) FAILED."
  fi
  echo "Run log: $1"
  [ "$REPORT_FAILURES" -eq 0 ]
}

verify_migration() {
  local run_log
  run_log=$(newest_run_log)
  report_start "End-to-end migration report ($MODE)"
  migration_checks "$run_log"
  echo
  echo "Where this differs from a Windows site:"
  echo " - a database path without a host (gbak of steps 17, 19, 40, 51; the SYSDBA creations) is"
  echo "   opened by the Linux tools embedded, as root, without checking the password; Windows"
  echo "   would reach the running server through its local protocol first;"
  echo " - the 3053 server runs from $FB3_SHADOW: the unpacked Firebird_3_0"
  echo "   seen through links, with a copy of the wizard's databases.conf whose Z:\\ paths are"
  echo "   translated (the wizard's file is left as written and checked above);"
  echo " - the services are a registry in the relay (run/services.txt): sc.exe and instsvc.exe"
  echo "   answer from it as on Windows, a 2.1 instance (default or Firebird_2_1) runs the one"
  echo "   3052 server, Firebird_3 the 3053 one (see the relay's log);"
  echo " - isql reads a copy of each script whose Z:\\ paths are translated."
  report_end "${run_log:-none (replay mode writes no wizard log)}"
}

# The checks of a complete migration: the database on Firebird 3, its users and roles, the kit's
# files, and (run by the wizard) its console, run log, exit status, tools and services.
migration_checks() {  # RUN_LOG
  local run_log=$1
  check "every table of the original on Firebird 3, same rows (accents included)" check_rows
  check "every index and key of the original on Firebird 3" check_indices
  check "the new domains in use" check_domains
  check "users VIRORODIRIVO, VGSUBADMINSAUDE, VGUSERSAUDE: roles and passwords" check_users
  check "roles USERS and SUBADMIN: their privileges, none on PLG\$ tables" check_role_privileges
  check "INFO_CLIENTE updated to script 31, release 999" check_info_cliente
  check "SYSDBA logs in to the migrated database with SysdbaPassword" check_sysdba
  check "a 2.1 client logs in as SYSDBA and each application user with its role" \
    check_legacy_client_logins
  check "SYSDBA with Firebird's built-in masterkey is refused through either client" \
    check_default_password_refused
  check "databases.conf of Firebird_3_0 names the migrated database" check_databases_conf
  check "firebird.conf of Firebird_3_0 is the site's" check_firebird_conf
  check "BKP_ORIGINAL_ files and the backups in $DBDIR" check_saved_files
  check "no temporary script left (__temp.dat, __temp1.dat, __conferencia.dat, Comando_*)" \
    check_no_temporary_scripts
  if [ "$MODE" = wizard ]; then
    check "the wizard wrote its run log" test -n "$run_log"
    check "no password in the run log or on the console" \
      check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$CONSOLE"
    check "the wizard finished" grep -q 'PROCESSO FINALIZADO' "$CONSOLE"
    check "the run log proves every table, record and index arrived" \
      check_reconciliation_logged "${run_log:-/nonexistent}"
    check "Updater.exe ended with exit status 0" test "$status" = 0
    check "no warning in the run log, no warning summary on the console" \
      check_no_warnings "${run_log:-/nonexistent}"
    check "the services were queried before the first step, answers in the run log only" \
      check_services_learned "${run_log:-/nonexistent}"
    check "the access checks (Firebird 3's client, then the 2.1 kit's, then the roles' privileges) ran after the privileges and before the 2.1 service starts again" \
      check_tools_after "$PRIVILEGES_TOOL" "$LOGIN_CHECK_TOOL" "$LOGIN_CHECK_TOOL" \
        "$PRIVILEGES_LOOK_TOOL" '^sc\.exe start FirebirdGuardianFirebird_2_1$'
    check "the run log (not the console) says that the four logins work on 3053" \
      check_logged_only "${run_log:-/nonexistent}" \
        "Conferência: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE (SUBADMIN) e VGUSERSAUDE (USERS) entram no banco pela porta 3053."
    check "the run log (not the console) says that the 2.1 client gets in too" \
      check_logged_only "${run_log:-/nonexistent}" \
        "Conferência: o cliente do Firebird 2.1 também entra pela porta 3053 (SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE e VGUSERSAUDE)."
    check "the run log (not the console) says that the roles hold what the look asks for, on every table and view" \
      check_roles_proof_logged "${run_log:-/nonexistent}"
    check "the relay ran the 2.1 kit's isql as a 2.x client (the legacy login, no encryption)" \
      grep -qF 'the 2.1 client reaches port 3053' "$SANDBOX/relay.log"
    check "the journal and its copy of databases.conf, there while the run worked, are gone" \
      check_journal_gone Updater-recuperacao.dat Updater-recuperacao-databases.conf
  fi
  check "services: 2.1 under the Firebird_2_1 names and Firebird 3 running, the default instance gone" \
    check_services "FirebirdGuardianFirebird_2_1 RUNNING" "FirebirdServerFirebird_2_1 RUNNING" \
      "FirebirdServerFirebird_3 RUNNING"
  check "the 2.1 server answers on 3052" check_server_answers 3052 "$DBDIR/BANCO.FDB" "$LEGACY_PW"
  check "no password in the relay's log" check_no_password_shown "$SANDBOX/relay.log"
}

# ---- A second option-4 run on the migrated site -------------------------------------------------

# What a run may change: every file of the database folder, the kits and the program folder
# (run logs aside), the tools started (the relay's log) and the two servers.
site_state() {
  (cd "$SANDBOX" && find Dados ProgramFiles Migracao -type f ! -name 'Updater-*.log' -print0 |
    sort -z | xargs -0 md5sum)
  grep -cE '^[0-9:.]+ [a-z0-9]+\.exe ' "$SANDBOX/relay.log" | sed 's/^/tools started: /'
  sed 's/^/service /' "$RUN/services.txt"
  local pid_file pid
  for pid_file in "$RUN/fb3052.pid" "$RUN/fb3053.pid"; do
    pid=$(cat "$pid_file" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      echo "$(basename "$pid_file"): $pid running"
    else
      echo "$(basename "$pid_file"): not running"
    fi
  done
}

verify_second_run() {
  report_start "Second option-4 run on the migrated site"
  check "Updater.exe ended with exit status 1" test "$status" = 1
  local migrated
  migrated="Exception: Este banco de dados já foi migrado: $(winpath "$DBDIR")\\V3_BANCO.FDB é o banco do Firebird 3 e $(winpath "$DBDIR")\\BKP_ORIGINAL_BANCO.FDB guarda o banco original. Não execute a migração de novo sobre ele. Nada foi alterado."
  check "it said the site has been migrated, naming both files, and that nothing was changed" \
    grep -qxF "$migrated" "$SANDBOX/console2.txt"
  check "no tool started, every file, service and both servers as the first run left them" \
    diff "$SANDBOX/state-before.txt" <(site_state)
  echo "Console: $SANDBOX/console2.txt"
  if [ "$REPORT_FAILURES" -eq 0 ]; then echo "All checks passed."; else echo "$REPORT_FAILURES check(s) FAILED."; fi
  [ "$REPORT_FAILURES" -eq 0 ]
}

# ---- A failed run gives the site back --------------------------------------------------------

# The last sentence of a failure report on this site, whose 2.1 server ran before the run.
given_back_sentence() {
  echo "O banco de dados original está de volta em $(winpath "$DBDIR")\\BANCO.FDB. O Firebird 2.1 está em execução."
}

# The line that ends a failure report whose run log was written, which it names.
failure_log_line() {  # RUN_LOG
  echo " Log desta execução: $(winpath "$(dirname "$1")")\\$(basename "$1")."
}

# The console ends with the sentence, where the run log is, a blank line and the closing line; no
# line says that the recovery left something undone, and the old sentence that named
# BKP_ORIGINAL_ is gone.
check_console_ends_given_back() {
  local expected got status=0
  expected="$(given_back_sentence)
$(failure_log_line "$(newest_run_log)")

Pressione <ENTER> para fechar."
  got=$(tail -n 4 "$CONSOLE")
  echo "$got"
  [ "$got" = "$expected" ] || { echo "expected the last lines:"; echo "$expected"; status=1; }
  ! grep -nF 'O banco de dados original está em ' "$CONSOLE" || status=1
  ! grep -nF 'Não foi possível' "$CONSOLE" || status=1
  return $status
}

# The relay's log after the last tool that read or wrote data (gbak, isql, IBEScript): what the
# recovery did.
relay_log_after_data_tools() {
  tail -n "+${RELAY_LOG_FROM:-1}" "$SANDBOX/relay.log" |
    awk '/^[0-9:.]+ (gbak|isql|ibescript)\.exe / { n = 0; delete kept; next }
         { kept[++n] = $0 } END { for (i = 1; i <= n; i++) print kept[i] }'
}

# After the tool that failed, the program started only sc.exe and instsvc.exe (the recovery).
check_only_service_tools_after_failure() {
  local after others
  after=$(relay_log_after_data_tools | grep -E '^[0-9:.]+ [a-z0-9]+\.exe ' | sed -E 's/^[0-9:.]+ //; s/ \[[^]]*\]//; s/ \(in [^()]*\)$//')
  echo "$after"
  [ -n "$after" ] || { echo "no tool after the failure"; return 1; }
  others=$(grep -vE '^(sc|instsvc)\.exe ' <<<"$after" || true)
  [ -z "$others" ] || { echo "not a service tool: $others"; return 1; }
}

# The file at the database's own path is the site's own file, not a copy: the same file (device
# and inode) as before the run, which a second name kept from being reused.
check_original_back() {
  local status=0
  echo "$DBDIR/BANCO.FDB: file $(stat -c '%d:%i' "$DBDIR/BANCO.FDB" 2>&1); before the run: $(cat "$EXPECT/identity.txt")"
  [ "$DBDIR/BANCO.FDB" -ef "$EXPECT/original-BANCO.FDB" ] || { echo "not the original file"; status=1; }
  [ ! -e "$DBDIR/BKP_ORIGINAL_BANCO.FDB" ] || { echo "BKP_ORIGINAL_BANCO.FDB is still there"; status=1; }
  return $status
}

# Through the 2.1 server on 3052, as it runs now: the same tables and every row of before the run.
check_original_rows_on_3052() {
  local status=0
  echo "$TABLES_SQL" | legacy_isql "127.0.0.1/3052:$DBDIR/BANCO.FDB" | sed '/^\s*$/d' \
    >"$SANDBOX/given-back-tables.txt" || status=1
  diff "$EXPECT/tables.txt" "$SANDBOX/given-back-tables.txt" || status=1
  dump_rows "$SANDBOX/given-back-rows.txt" -user SYSDBA -password "$LEGACY_PW" \
    "127.0.0.1/3052:$DBDIR/BANCO.FDB" || status=1
  echo "$(wc -l <"$EXPECT/tables.txt") tables, $(wc -l <"$SANDBOX/given-back-rows.txt") lines of rows (before the run: $(wc -l <"$EXPECT/rows.txt"))"
  [ -s "$EXPECT/rows.txt" ] || { echo "no rows recorded before the run"; status=1; }
  diff "$EXPECT/rows.txt" "$SANDBOX/given-back-rows.txt" || status=1
  return $status
}

# The PID of a server that runs, from its file, or nothing.
running_pid() {  # PIDFILE
  local pid
  pid=$(cat "$1" 2>/dev/null || true)
  [ -n "$pid" ] && [ -d "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat")" != Z ] &&
    echo "$pid"
  return 0
}

# The 2.1 server runs because the program started its service through sc.exe after the failure:
# the relay started it then (the start found it stopped), nothing stopped it after, and the
# server on 3052 is the relay's child (the harness starts servers through a process of its own).
check_legacy_started_by_recovery() {
  local after pid parent status=0
  after=$(relay_log_after_data_tools)
  grep -E '^[0-9:.]+ sc\.exe .*\] (start|stop) FirebirdGuardian|service Firebird[A-Za-z]*(Firebird_2_1|DefaultInstance): (start|stop):' <<<"$after" | sed 's/^/  /'
  grep -qF 'service FirebirdGuardianFirebird_2_1: start: started, listening on 127.0.0.1:3052' <<<"$after" ||
    { echo "no start of FirebirdGuardianFirebird_2_1 that started the 3052 server"; status=1; }
  ! grep -E 'service Firebird[A-Za-z]*(Firebird_2_1|DefaultInstance): stop: stopped' <<<"$(
    sed -n '/service FirebirdGuardianFirebird_2_1: start: started/,$p' <<<"$after")" ||
    { echo "stopped again after its start"; status=1; }
  pid=$(running_pid "$RUN/fb3052.pid")
  [ -n "$pid" ] || { echo "no 3052 server runs"; return 1; }
  parent=$(awk '{print $4}' "/proc/$pid/stat")
  echo "3052 server: process $pid, parent $parent, relay $(cat "$RUN/relay.pid")"
  [ "$parent" = "$(cat "$RUN/relay.pid")" ] || { echo "not started by the relay"; status=1; }
  check_server_answers 3052 "$DBDIR/BANCO.FDB" "$LEGACY_PW" || status=1
  return $status
}

# Firebird 3 did not run before the run: the program stopped it after the failure, and nothing
# listens on 3053.
check_fb3_stopped_by_recovery() {
  local after status=0
  after=$(relay_log_after_data_tools)
  grep -F 'service FirebirdServerFirebird_3: stop:' <<<"$after" | sed 's/^/  /'
  grep -qF 'service FirebirdServerFirebird_3: stop: stopped, the 3053 server stopped' <<<"$after" ||
    { echo "no sc stop of FirebirdServerFirebird_3 that stopped the 3053 server"; status=1; }
  [ -z "$(running_pid "$RUN/fb3053.pid")" ] || { echo "the 3053 server runs"; status=1; }
  if (exec 3<>/dev/tcp/127.0.0.1/3053) 2>/dev/null; then echo "something listens on 3053"; status=1; fi
  return $status
}

# ddmmyyyy-hhnnss as seconds since the epoch (local time, as Wine's clock gives it).
stamp_seconds() {
  local s=$1
  date -d "${s:4:4}-${s:2:2}-${s:0:2} ${s:9:2}:${s:11:2}:${s:13:2}" +%s
}

# The database folder holds the database and the run's files renamed FALHA_<stamp>_<name>, one
# stamp: the run's start (not before Updater.exe started, not after its run log was named).
check_falha_files() {  # RUN_LOG NAME...
  local run_log=$1; shift
  local listing stamp expected name log_stamp status=0
  listing=$(cd "$DBDIR" && ls -1A | sort)
  sed 's/^/  /' <<<"$listing"
  stamp=$(sed -nE 's/^FALHA_([0-9]{8}-[0-9]{6})_.*/\1/p' <<<"$listing" | sort -u)
  [ -n "$stamp" ] && [ "$(wc -l <<<"$stamp")" = 1 ] ||
    { echo "expected one FALHA_ stamp, found: ${stamp:-none}"; return 1; }
  expected=$({ echo BANCO.FDB; for name in "$@"; do echo "FALHA_${stamp}_$name"; done; } | sort)
  diff <(echo "$expected") <(echo "$listing") || status=1
  log_stamp=$(basename "$run_log" | sed -nE 's/^Updater-([0-9]{8}-[0-9]{6})\.log$/\1/p')
  [ -n "$log_stamp" ] || { echo "no run log to date the run's end"; return 1; }
  echo "stamp $stamp; Updater.exe started $(date -d "@$run_started" +%d%m%Y-%H%M%S), run log $log_stamp"
  [ "$(stamp_seconds "$stamp")" -ge "$run_started" ] &&
    [ "$(stamp_seconds "$stamp")" -le "$(stamp_seconds "$log_stamp")" ] ||
    { echo "the stamp is not the run's start"; status=1; }
  return $status
}

# What gbak left at TARGET (the last time it wrote there in this run), as the relay saw it:
# "SIZE DEVICE:INODE", or nothing.
gbak_target() {  # LINUX_PATH [first]
  local lines
  lines=$(tail -n "+${RELAY_LOG_FROM:-1}" "$SANDBOX/relay.log" |
    sed -nE "s|^[0-9:.]+ +gbak target $1: ([0-9]+) bytes, file ([0-9]+:[0-9]+)$|\1 \2|p")
  if [ "${2:-}" = first ]; then head -1 <<<"$lines"; else tail -1 <<<"$lines"; fi
}

# Each FALHA_ file is the file the run made under that name: the restore on 2.1 at the
# database's path (step 19), the backup of the converted database (step 40), the restore on
# Firebird 3 (step 51); the kept first backup (step 17) has that backup's size.
check_falha_identities() {
  local stamp file made status=0 name
  stamp=$(cd "$DBDIR" && ls -1 FALHA_* 2>/dev/null | sed -nE 's/^FALHA_([0-9]{8}-[0-9]{6})_.*/\1/p' | head -1)
  [ -n "$stamp" ] || { echo "no FALHA_ file"; return 1; }
  for name in BANCO.FDB VG_BACKUP_FILE.FBK V3_BANCO.FDB; do
    file=$DBDIR/FALHA_${stamp}_$name
    made=$(gbak_target "$DBDIR/$name")
    if [ ! -e "$file" ]; then
      [ -z "$made" ] || [ "$name" != V3_BANCO.FDB ] || { echo "$name: gbak left it, it is gone"; status=1; }
      continue
    fi
    echo "$name: made as file ${made#* }, FALHA_ is file $(stat -c '%d:%i' "$file")"
    [ -n "$made" ] && [ "${made#* }" = "$(stat -c '%d:%i' "$file")" ] || status=1
  done
  file=$DBDIR/FALHA_${stamp}_BKP_ORIGINAL_VG_BACKUP_FILE.FBK
  made=$(gbak_target "$DBDIR/VG_BACKUP_FILE.FBK" first)
  echo "first backup: ${made%% *} bytes; FALHA_..._BKP_ORIGINAL_VG_BACKUP_FILE.FBK: $(stat -c %s "$file" 2>&1)"
  [ -n "$made" ] && [ "${made%% *}" = "$(stat -c %s "$file" 2>/dev/null)" ] || status=1
  [ "$file" -ef "$DBDIR/FALHA_${stamp}_VG_BACKUP_FILE.FBK" ] && { echo "one file under two names"; status=1; }
  return $status
}

# The journal lived while the run did: the relay saw each NAME in the program folder when the
# last tool on data started. Now neither it nor its copy of databases.conf is there.
check_journal_gone() {  # NAME...
  local seen name left status=0
  seen=$(tail -n "+${RELAY_LOG_FROM:-1}" "$SANDBOX/relay.log" | awk '
    /^[0-9:.]+ (gbak|isql|ibescript)\.exe / { seen = ""; collecting = 1; next }
    collecting && /^[0-9:.]+ +present: / { sub(/^[0-9:.]+ +present: /, ""); seen = seen $0 "\n"; next }
    { collecting = 0 }
    END { printf "%s", seen }')
  for name in "$@"; do
    grep -qxF "$APP/$name" <<<"$seen" ||
      { echo "$name was not there when the last tool on data started"; status=1; }
  done
  left=$(cd "$APP" && ls -1 Updater-recuperacao.dat Updater-recuperacao-databases.conf 2>/dev/null || true)
  [ -z "$left" ] || { echo "left in $APP: $left"; status=1; }
  return $status
}

# The recovery's entries ("Recuperação: ...") are in the run log, not on the console, and so are
# the answers of the tools it started.
check_recovery_logged_only() {  # RUN_LOG
  local entries status=0
  entries=$(run_log_text "$1" | grep -E '^([0-9/]+ [0-9:]+ )?Recuperação: ' || true)
  echo "$entries"
  [ -n "$entries" ] || { echo "no Recuperação: entry in the run log"; status=1; }
  ! grep -n 'Recuperação' "$CONSOLE" || status=1
  # The console after the failed step's heading: its tool's output and the report only.
  ! sed -n "/^$2\$/,\$p" "$CONSOLE" | grep -nE 'SERVICE_NAME|STATE +:|successfully created' ||
    { echo "(a recovery tool's answer on the console)"; status=1; }
  return $status
}

# The checks of a site given back after a failure of option 4 on this site (2.1 running as the
# default instance, Firebird 3 not installed); NAME... are the run's files renamed FALHA_.
given_back_checks() {  # RUN_LOG FAILED_STEP_HEADING JOURNAL_FILES NAME...
  local run_log=$1 heading=$2 journal=$3; shift 3
  check "the console ends: $(given_back_sentence)" check_console_ends_given_back
  check "after the failed tool, only sc.exe and instsvc.exe (the recovery)" \
    check_only_service_tools_after_failure
  check "the original is back at its own path, the very file of before the run; no BKP_ORIGINAL_BANCO.FDB" \
    check_original_back
  check "the 2.1 server, started again through sc.exe by the program after the failure, answers on 3052" \
    check_legacy_started_by_recovery
  check "every table and row of the site readable through 3052, as before the run" \
    check_original_rows_on_3052
  check "Firebird 3, which did not run before, stopped by the program; nothing listens on 3053" \
    check_fb3_stopped_by_recovery
  check "services: 2.1 running under the Firebird_2_1 names, Firebird 3 installed and stopped" \
    check_services "FirebirdGuardianFirebird_2_1 RUNNING" "FirebirdServerFirebird_2_1 RUNNING" \
      "FirebirdServerFirebird_3 STOPPED"
  check "the run's files renamed FALHA_<the run's start>_... in $DBDIR, nothing else left" \
    check_falha_files "$run_log" "$@"
  check "each FALHA_ file is the one the run made under that name" check_falha_identities
  # shellcheck disable=SC2086 # the journal's file names, one word each
  check "the journal ($journal), there while the run worked, is gone" check_journal_gone $journal
  check "the recovery's entries in the run log only, its tools' answers not on the console" \
    check_recovery_logged_only "$run_log" "$heading"
  check "the run log holds the report with the same ending" \
    grep -qF "$(given_back_sentence)" <(run_log_text "$run_log")
}

# ---- A damaged backup at the restore on Firebird 3 ----------------------------------------------

# The console's failure report is step 51's, the last step shown.
check_stopped_at_step_51() {
  local heading report
  heading=$(grep -E '^(Efetuando|Guardando|Criando|Removendo|Executando|Alterando|Recriando|Parando|Deletando|Instalando|Iniciando)' "$CONSOLE" | tail -1)
  report=$(sed -n '/^Exception: /,$p' "$CONSOLE")
  echo "last step shown: $heading"
  echo "$report"
  [ "$heading" = "Efetuando restore na versão 3" ] &&
    grep -qE '^Exception: (Efetuando restore na versão 3 falhou: |A conferência entre o backup e o restore encontrou diferenças:)' "$CONSOLE"
}

# The restore on Firebird 3 is the last tool that touched data: no databases.conf, SYSDBA or
# users; it read the backup the relay had damaged.
check_nothing_after_fb3_restore() {
  local last
  last=$(tail -n "+${RELAY_LOG_FROM:-1}" "$SANDBOX/relay.log" |
    grep -E '^[0-9:.]+ (gbak|isql|ibescript)\.exe ' | tail -1)
  echo "last tool on data: ${last#* }"
  [[ "$last" == *'\Firebird_3_0\gbak.exe] -c '* ]] || return 1
  grep -q "damaged .*VG_BACKUP_FILE.FBK" "$SANDBOX/relay.log"
}

check_databases_conf_not_installed() {
  local conf="$INSTALL/Firebird_3_0/databases.conf"
  ! grep -q 'V3_BANCO' "$conf" || { echo "$conf names the V3 database"; return 1; }
  cmp "$STAGE/databases.conf" "$conf"
}

# The damaged backup itself is kept: FALHA_..._VG_BACKUP_FILE.FBK has the size the relay cut it to.
check_damaged_backup_kept() {
  local cut file
  cut=$(sed -nE 's/^.* damaged .*VG_BACKUP_FILE\.FBK: cut from [0-9]+ to ([0-9]+) bytes.*/\1/p' "$SANDBOX/relay.log" | tail -1)
  file=$(ls -1 "$DBDIR"/FALHA_????????-??????_VG_BACKUP_FILE.FBK 2>/dev/null | head -1)
  echo "cut to ${cut:-?} bytes; ${file:-no FALHA_..._VG_BACKUP_FILE.FBK}: $(stat -c %s "${file:-/nonexistent}" 2>&1)"
  [ -n "$cut" ] && [ -n "$file" ] && [ "$(stat -c %s "$file")" = "$cut" ]
}

verify_damaged_backup() {
  local run_log falha=(BANCO.FDB VG_BACKUP_FILE.FBK BKP_ORIGINAL_VG_BACKUP_FILE.FBK)
  run_log=$(newest_run_log)
  FIRST_RUN_LOG=$run_log
  # gbak may leave the restore it could not finish; then it is the run's too.
  [ "$(gbak_target "$DBDIR/V3_BANCO.FDB")" = "" ] || falha+=(V3_BANCO.FDB)
  report_start "Damaged backup at the restore on Firebird 3: the run fails and gives the site back"
  check "Updater.exe ended with exit status 1" test "$status" = 1
  check "the run stopped at step 51 with its failure report" check_stopped_at_step_51
  check "the restore on Firebird 3 read the damaged backup and was the last tool on data" \
    check_nothing_after_fb3_restore
  given_back_checks "${run_log:-/nonexistent}" "Efetuando restore na versão 3" \
    Updater-recuperacao.dat "${falha[@]}"
  check "the damaged backup kept as FALHA_..._VG_BACKUP_FILE.FBK" check_damaged_backup_kept
  check "databases.conf of Firebird_3_0 is still the package's" check_databases_conf_not_installed
  check "no temporary script left (__temp.dat, __temp1.dat, __conferencia.dat, Comando_*)" \
    check_no_temporary_scripts
  check "the run log ends with the failure report" check_log_ends_with_report \
    "${run_log:-/nonexistent}" 'Exception: Efetuando restore na versão 3 falhou: '
  check "no password in the run log, on the console or in the relay's log" \
    check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$CONSOLE" "$SANDBOX/relay.log"
  report_end "${run_log:-none}"
}

# The FALHA_ files, each with its content and identity.
falha_state() {
  local f
  for f in "$DBDIR"/FALHA_*; do
    [ ! -e "$f" ] || echo "$(basename "$f") $(stat -c '%d:%i %s' "$f") $(md5sum <"$f")"
  done
}

check_falha_unchanged() {
  [ -s "$SANDBOX/falha-before.txt" ] || { echo "the first run left no FALHA_ file"; return 1; }
  diff "$SANDBOX/falha-before.txt" <(falha_state)
}

# The backup was left whole for this run: the relay damaged nothing since it began.
check_no_damage_this_run() {
  [ ! -e "$DAMAGE_SWITCH" ] || { echo "the switch $DAMAGE_SWITCH is still there"; return 1; }
  ! tail -n "+$RELAY_LOG_FROM" "$SANDBOX/relay.log" | grep -F ' damaged '
}

# The original kept by this run under BKP_ORIGINAL_ is the site's own file, as the first run
# gave it back.
check_original_kept_again() {
  [ "$DBDIR/BKP_ORIGINAL_BANCO.FDB" -ef "$EXPECT/original-BANCO.FDB" ] ||
    { echo "BKP_ORIGINAL_BANCO.FDB is file $(stat -c '%d:%i' "$DBDIR/BKP_ORIGINAL_BANCO.FDB" 2>&1), the original $(cat "$EXPECT/identity.txt")"; return 1; }
}

verify_run_after_recovery() {
  local run_log
  run_log=$(newest_run_log)
  report_start "Option 4 again on the site given back, the backup left whole"
  check "the backup was left whole (the relay damaged nothing in this run)" check_no_damage_this_run
  check "this run wrote a run log of its own" \
    test -n "$run_log" -a "$run_log" != "${FIRST_RUN_LOG:-}"
  check "the first run's FALHA_ files did not stop it" \
    eval '! grep -nF "Arquivos de uma execução anterior" "$CONSOLE"'
  check "the first run's FALHA_ files are as it left them" check_falha_unchanged
  check "the original kept as BKP_ORIGINAL_BANCO.FDB is the site's own file" check_original_kept_again
  migration_checks "$run_log"
  report_end "${run_log:-none}"
}

# The last entry of the run log: it begins with FIRST (the failure report), and ends with the
# sentence that the site is back; every LINE given is one of its lines.
check_log_ends_with_report() {  # RUN_LOG FIRST [LINE...]
  local log=$1 first=$2 last line status=0; shift 2
  local stamp='^[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] '
  last=$(run_log_text "$log" | awk -v stamp="$stamp" '
    $0 ~ stamp { entry = "" } { entry = entry $0 "\n" } END { printf "%s", entry }')
  echo "$last"
  grep -qE "${stamp}$(sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$first")" <<<"$last" ||
    { echo "does not begin with: $first"; status=1; }
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$last" || { echo "lacks: $line"; status=1; }
  done
  [ "$(sed '/^\s*$/d' <<<"$last" | tail -1)" = "$(given_back_sentence)" ] ||
    { echo "does not end with: $(given_back_sentence)"; status=1; }
  return $status
}

# ---- A privileges script that does not create VGUSERSAUDE ---------------------------------------

# The users that the Firebird 3 kit's shared security database holds for the legacy login (the
# migrated database keeps its users there), read without a server (the 3053 one is stopped):
# root's embedded access.
legacy_users_in() {  # SECURITY_DATABASE
  local root=$SANDBOX/inspect
  [ -f "$root/firebird.conf" ] || make_kit_root "$root" <<<'ServerMode = SuperClassic'
  echo "set heading off; select trim(plg\$user_name) from plg\$users order by 1;" |
    with_root "$root" isql-fb -q -user SYSDBA "$1" | sed '/^\s*$/d; s/\s//g'
}

# The relay left the creation of VGUSERSAUDE out of what isql read; the other users are in the
# kit's security database, and the failure kept the V3 database as FALHA_..._V3_BANCO.FDB.
check_only_vgusersaude_missing() {
  local status=0 file users
  grep -F '__temp.dat: 1 statement(s) left out' "$SANDBOX/relay.log" ||
    { echo "the relay did not leave the creation of VGUSERSAUDE out"; status=1; }
  file=$(ls -1 "$DBDIR"/FALHA_*_V3_BANCO.FDB 2>/dev/null | head -1)
  [ -n "$file" ] || { echo "no FALHA_..._V3_BANCO.FDB"; return 1; }
  users=$(legacy_users_in "$INSTALL/Firebird_3_0/security3.fdb" 2>&1) || { echo "$users"; return 1; }
  echo "users in the Firebird 3 security database: $(echo $users)"
  [ "$(echo $users)" = "SYSDBA VGSUBADMINSAUDE VIRORODIRIVO" ] || status=1
  return $status
}

# The console's failure report: the heading, VGUSERSAUDE's line alone, and that the site is back.
check_access_report() {
  local expected got
  expected="Exception: A conferência dos acessos encontrou problemas:
VGUSERSAUDE: Your user name and password are not defined. Ask your database administrator to set up a Firebird login.
$(given_back_sentence)"
  got=$(grep -A2 '^Exception: ' "$CONSOLE" | head -3)
  echo "$got"
  [ "$got" = "$expected" ]
}

# The access check came right after the privileges script, and no gbak, isql or IBEScript after.
check_login_check_last_on_data() {
  local last
  check_tools_after "$PRIVILEGES_TOOL" "$LOGIN_CHECK_TOOL" || return 1
  last=$(relay_tools | grep -E '^(gbak|isql|ibescript)\.exe ' | tail -1)
  grep -qE -- "$LOGIN_CHECK_TOOL" <<<"$last" || { echo "the last tool on data: $last"; return 1; }
}

verify_refused_login() {
  local run_log
  run_log=$(newest_run_log)
  report_start "VGUSERSAUDE not created: the access check stops the run, which gives the site back"
  check "Updater.exe ended with exit status 1" test "$status" = 1
  check "the report names VGUSERSAUDE alone and says the original is back" check_access_report
  check "no closing line, no warning summary" \
    eval '! grep -E "PROCESSO FINALIZADO|Concluído com" "$CONSOLE"'
  check "the access check ran right after the privileges, the last tool on data" \
    check_login_check_last_on_data
  given_back_checks "${run_log:-/nonexistent}" "Criando regras, usuários, atribuindo permissões" \
    "Updater-recuperacao.dat Updater-recuperacao-databases.conf" BANCO.FDB VG_BACKUP_FILE.FBK BKP_ORIGINAL_VG_BACKUP_FILE.FBK V3_BANCO.FDB
  check "VGUSERSAUDE left out of the privileges script; the Firebird 3 security database has the other users, the V3 database is kept as FALHA_" \
    check_only_vgusersaude_missing
  check "databases.conf of Firebird_3_0 back to the package's (what step 53 replaced)" \
    check_databases_conf_not_installed
  check "the run log ends with the failure report" check_log_ends_with_report \
    "${run_log:-/nonexistent}" 'Exception: A conferência dos acessos encontrou problemas:' \
    'VGUSERSAUDE: Your user name and password are not defined. Ask your database administrator to set up a Firebird login.'
  check "no temporary script left (__temp.dat, __temp1.dat, __conferencia.dat, Comando_*)" \
    check_no_temporary_scripts
  check "no password in the run log, on the console or in the relay's log" \
    check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$CONSOLE" "$SANDBOX/relay.log"
  report_end "${run_log:-none}"
}

# ---- A database that lacks a procedure the privileges script calls -----------------------------

NOT_GIVEN="Exception: Os privilégios não foram atribuídos: EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'TABLES', 'SELECT', 'USERS', 'N'): Statement failed, SQLSTATE = 42000 Dynamic SQL Error -SQL error code = -204 -Procedure unknown -SP_ROLES_PRIVILEGES"

# The console's failure report: the first failed call of the procedure, and that the site is back.
check_privileges_report() {
  local expected got
  expected="$NOT_GIVEN
$(given_back_sentence)"
  got=$(grep -A1 '^Exception: ' "$CONSOLE" | head -2)
  echo "$got"
  [ "$got" = "$expected" ]
}

# The procedures were created under the relay's name, so the run's database (kept as FALHA_...)
# lacks SP_ROLES_PRIVILEGES, and its role USERS reads nothing: read without a server (the 3053 one
# is stopped), with root's embedded access.
check_procedure_missing() {
  local root=$SANDBOX/inspect file names status=0
  grep -F 'ScriptCriaProcedurePrivileges.sql: 4 name(s) renamed' "$SANDBOX/relay.log" ||
    { echo "the relay did not rename SP_ROLES_PRIVILEGES"; status=1; }
  file=$(ls -1 "$DBDIR"/FALHA_*_V3_BANCO.FDB 2>/dev/null | head -1)
  [ -n "$file" ] || { echo "no FALHA_..._V3_BANCO.FDB"; return 1; }
  [ -f "$root/firebird.conf" ] || make_kit_root "$root" <<<'ServerMode = SuperClassic'
  names=$(echo "set heading off; select trim(rdb\$procedure_name) from rdb\$procedures
    where rdb\$procedure_name starting with 'SP_ROLES' order by 1;
    select 'USERS reads ' || count(*) from rdb\$user_privileges where rdb\$user = 'USERS'
    and rdb\$privilege = 'S';" | with_root "$root" isql-fb -q -user SYSDBA "$file" 2>&1 |
    sed '/^\s*$/d; s/^\s*//; s/\s*$//')
  echo "$names"
  [ "$names" = $'SP_ROLES_ALL_PRIVILEGES\nSP_ROLES_PRIVILEGIOS\nUSERS reads 0' ] || status=1
  return $status
}

verify_missing_procedure() {
  local run_log
  run_log=$(newest_run_log)
  report_start "SP_ROLES_PRIVILEGES missing: the privileges script stops the run, which gives the site back"
  check "Updater.exe ended with exit status 1" test "$status" = 1
  check "the report names the first call of SP_ROLES_PRIVILEGES and isql's words, then says the original is back" \
    check_privileges_report
  check "no closing line, no warning summary" \
    eval '! grep -E "PROCESSO FINALIZADO|Concluído com" "$CONSOLE"'
  check "the privileges script was the last tool on data: no access check after it" \
    eval 'relay_tools | grep -E "^(gbak|isql|ibescript)\.exe " | tail -1 | grep -qE -- "$PRIVILEGES_TOOL"'
  given_back_checks "${run_log:-/nonexistent}" "Criando regras, usuários, atribuindo permissões" \
    "Updater-recuperacao.dat Updater-recuperacao-databases.conf" BANCO.FDB VG_BACKUP_FILE.FBK BKP_ORIGINAL_VG_BACKUP_FILE.FBK V3_BANCO.FDB
  check "the run's database lacks SP_ROLES_PRIVILEGES (created as SP_ROLES_PRIVILEGIOS) and USERS holds nothing" \
    check_procedure_missing
  check "databases.conf of Firebird_3_0 back to the package's (what step 53 replaced)" \
    check_databases_conf_not_installed
  check "the run log ends with the failure report" check_log_ends_with_report \
    "${run_log:-/nonexistent}" "$NOT_GIVEN"
  check "no temporary script left (__temp.dat, __temp1.dat, __conferencia.dat, Comando_*)" \
    check_no_temporary_scripts
  check "no password in the run log, on the console or in the relay's log" \
    check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$CONSOLE" "$SANDBOX/relay.log"
  report_end "${run_log:-none}"
}

# ---- Option 1 on a site whose 2.1 server runs as the default instance --------------------------

# Option 1 stops the default instance on its way (stop of its guardian) and starts it again at
# the end, after asking whether it is still installed; neither answer is on the console.
check_default_instance_restarted() {
  local tools last step56 restart status=0
  tools=$(relay_tools)
  last=$(grep -E ' FirebirdGuardianDefaultInstance$' <<<"$tools" | grep -v '^sc.exe query' | tail -2)
  grep -nE ' FirebirdGuardianDefaultInstance$' <<<"$tools" | sed 's/^/  /'
  # After the queries before the first step: the stop of step 49, then the restart.
  [ "$last" = $'sc.exe stop FirebirdGuardianDefaultInstance\nsc.exe start FirebirdGuardianDefaultInstance' ] ||
    { echo "expected a stop, then a start at the end"; status=1; }
  restart=$(grep -nxF 'sc.exe start FirebirdGuardianDefaultInstance' <<<"$tools" | tail -1 | cut -d: -f1)
  grep -qxF 'sc.exe query FirebirdGuardianDefaultInstance' <<<"$(sed -n "$((${restart:-1} - 1))p" <<<"$tools")" ||
    { echo "the start does not follow a query of the service"; status=1; }
  step56=$(grep -nxF 'sc.exe start FirebirdGuardianFirebird_2_1' <<<"$tools" | tail -1 | cut -d: -f1)
  [ -n "$step56" ] && [ "${restart:-0}" -gt "$step56" ] ||
    { echo "the start is not after the last step's"; status=1; }
  if awk '/^SERVICE_NAME: FirebirdGuardianDefaultInstance/ { s = 1; next }
          s && /START_PENDING/ { found = 1 } /^$/ { s = 0 } END { exit !found }' "$CONSOLE"; then
    echo "the restart's answer is on the console"; status=1
  fi
  return $status
}

check_database_untouched() {
  local left
  left=$(cd "$DBDIR" && ls -1 BKP_ORIGINAL_* V3_* VG_BACKUP_FILE.FBK 2>/dev/null || true)
  [ -z "$left" ] || { echo "in $DBDIR: $left"; return 1; }
}

verify_option1() {
  local run_log
  run_log=$(newest_run_log)
  report_start "Option 1 on a site whose 2.1 server runs as the default instance"
  check "Updater.exe ended with exit status 0" test "$status" = 0
  check "the wizard finished" grep -q 'PROCESSO FINALIZADO' "$CONSOLE"
  check "no warning in the run log, no warning summary on the console" \
    check_no_warnings "${run_log:-/nonexistent}"
  check "the services were queried before the first step, answers in the run log only" \
    check_services_learned "${run_log:-/nonexistent}"
  check "the 2.1 default instance, stopped by the run, was started again at the end (log only)" \
    check_default_instance_restarted
  check "the 2.1 server answers on 3052" check_server_answers 3052 "$DBDIR/BANCO.FDB" "$LEGACY_PW"
  check "Firebird 3 answers on 3053: SYSDBA logs in to employee with the 2.1 password" \
    check_server_answers 3053 employee "$LEGACY_PW"
  check "services: the 2.1 default instance and Firebird 3 running" \
    check_services "FirebirdGuardianDefaultInstance RUNNING" "FirebirdServerDefaultInstance RUNNING" \
      "FirebirdServerFirebird_3 RUNNING"
  check "the access check is the last tool" check_tools_after "$LOGIN_CHECK_TOOL" '<end>'
  check "the run log (not the console) says that Firebird 3 answers and SYSDBA logs in" \
    check_logged_only "${run_log:-/nonexistent}" \
      "Conferência: o Firebird 3 responde na porta 3053 e o SYSDBA entra."
  check "firebird.conf of Firebird_3_0 is the site's" check_firebird_conf
  check "the database folder holds no file of a migration" check_database_untouched
  check "no temporary script left (__temp.dat, __temp1.dat, __conferencia.dat, Comando_*)" \
    check_no_temporary_scripts
  check "no password in the run log, on the console or in the relay's log" \
    check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$CONSOLE" "$SANDBOX/relay.log"
  report_end "${run_log:-none}"
}

# ---- The site check (--site-check) --------------------------------------------------------------

# What the check must leave as it found: the database's identity and size, the names in the
# database folder, every file of the kits and of the program folder (its run log and report
# aside, the only files it may add), the relay's service registry and both servers' processes.
site_check_state() {
  echo "database file $(stat -c '%d:%i %s bytes' "$DBDIR/BANCO.FDB")"
  (cd "$DBDIR" && ls -1A | sed 's/^/in the database folder: /')
  (cd "$SANDBOX" && find ProgramFiles Migracao ! -name 'Updater-*.log' ! -name 'Verificacao-*.txt' \
    -printf '%y %p\n' | sort)
  (cd "$SANDBOX" && find ProgramFiles Migracao -type f ! -name 'Updater-*.log' \
    ! -name 'Verificacao-*.txt' -print0 | sort -z | xargs -0 md5sum)
  if [ -f "$RUN/services.txt" ]; then sed 's/^/service /' "$RUN/services.txt"; else echo "no service file"; fi
  local pid_file pid
  for pid_file in "$RUN/fb3052.pid" "$RUN/fb3053.pid"; do
    pid=$(running_pid "$pid_file")
    echo "$(basename "$pid_file"): ${pid:-not running}"
  done
}

# The database's bytes before and after the check differ only in pages that any attachment
# changes (the header page: the next attachment and transaction; transaction inventory pages:
# the state of the check's read-only transaction). A page of data, of an index or of metadata
# that changed would be a write.
FB_PAGE_SIZE=8192   # the sample database's, from its creation in run.sh
check_database_pages() {  # BEFORE AFTER
  python3 - "$1" "$2" "$FB_PAGE_SIZE" <<'PY'
import sys
before, after = (open(p, "rb").read() for p in sys.argv[1:3])
size = int(sys.argv[3])
if len(before) != len(after):
    sys.exit(f"the file went from {len(before)} to {len(after)} bytes")
kinds = {1: "header", 3: "transaction inventory"}
changed, status = [], 0
for at in range(0, len(before), size):
    if before[at:at + size] == after[at:at + size]:
        continue
    kind = after[at]
    changed.append(f"page {at // size} ({kinds.get(kind, f'type {kind}')})")
    if kind not in kinds or before[at] != kind:
        status = 1
print("changed: " + (", ".join(changed) or "none"))
sys.exit(status)
PY
}

# The tools the relay ran for the check: the 2.1 kit's isql.exe, once, in list mode on the
# check's script in the program folder, and it answered.
check_site_check_tools() {
  local tools
  tools=$(tail -n "+$RELAY_LOG_FROM" "$SANDBOX/relay.log" | grep -E '^[0-9:.]+ [a-z0-9]+\.exe ' || true)
  echo "$tools"
  [ "$(grep -c . <<<"$tools")" = 1 ] || { echo "expected one tool"; return 1; }
  grep -qE '^[0-9:.]+ isql\.exe \[[^]]*\\Firebird_2_1\\bin\\isql\.exe\] -q -m -nodbtriggers -i Z:[^ ]*\\Migracao\\__verificacao\.dat \(in ' <<<"$tools" ||
    { echo "not the 2.1 kit's isql on __verificacao.dat"; return 1; }
  tail -n "+$RELAY_LOG_FROM" "$SANDBOX/relay.log" | grep -qF -- '-> status 0 ' ||
    { echo "isql did not end with status 0"; return 1; }
  [ ! -e "$APP/__verificacao.dat" ] || { echo "__verificacao.dat left in $APP"; return 1; }
  [ -z "$(ls -1A "$RUN/scratch" 2>/dev/null)" ] || { echo "the relay's copy of the script left"; return 1; }
}

# The report file: one Verificacao-ddmmyyyy-hhnnss.txt in the program folder, in the ANSI code
# page with CR LF, whose lines are the console's report lines, which end the console before its
# closing prompt.
site_check_report_file() { ls -1 "$APP"/Verificacao-*.txt 2>/dev/null || true; }
check_site_check_report_file() {
  local file lines
  file=$(site_check_report_file)
  [ "$(grep -c . <<<"$file")" = 1 ] || { echo "expected one report file: $file"; return 1; }
  [[ $(basename "$file") =~ ^Verificacao-[0-9]{8}-[0-9]{6}\.txt$ ]] || { echo "name: $file"; return 1; }
  [ "$(basename "$(dirname "$file")")" = Migracao ] || return 1
  iconv -f CP1252 -t UTF-8 <"$file" >/dev/null || { echo "not in code page 1252"; return 1; }
  grep -q $'\xc7\xc3O ' "$file" || { echo "no ATENÇÃO in code page 1252"; return 1; }
  [ "$(grep -c $'\r$' "$file")" = "$(wc -l <"$file")" ] && [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] ||
    { echo "not every line ends with CR LF"; return 1; }
  lines=$(iconv -f CP1252 -t UTF-8 <"$file" | sed 's/\r$//')
  echo "$lines"
  diff <(printf '%s\n' "$lines" "Relatório gravado em $(winpath "$file")." "" \
      "Pressione <ENTER> para fechar.") <(tail -n "$(($(wc -l <<<"$lines") + 3))" "$CONSOLE")
  diff <(grep -E '^(OK|ATENÇÃO|IMPEDE) ' <<<"$lines") <(grep -E '^(OK|ATENÇÃO|IMPEDE) ' "$CONSOLE")
  # The header, then the findings, then the verdict.
  grep -qxE 'Verificação do Updater [0-9.]+ em [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}' <<<"$(sed -n 1p <<<"$lines")" &&
    grep -qE '^Computador: .' <<<"$(sed -n 2p <<<"$lines")" &&
    [ "$(sed -n 3p <<<"$lines")" = "Banco de dados: $DB_W" ] &&
    [ "$(sed -n 4p <<<"$lines")" = "Pacote: $APP_W\\$PACKAGE_NAME" ] &&
    [ "$(tail -n 1 <<<"$lines")" = "Resultado: nada impede a migração." ] ||
    { echo "header or verdict"; return 1; }
}

# The report holds LINE, whole.
check_site_check_line() { iconv -f CP1252 -t UTF-8 <"$(site_check_report_file)" | sed 's/\r$//' | grep -qxF -- "$1"; }

# The reserved-word findings are exactly the fixture's two: the sample's own names and the words
# in the procedure's comment and string are not.
check_site_check_reserved_words() {
  local found expected
  found=$(iconv -f CP1252 -t UTF-8 <"$(site_check_report_file)" | sed 's/\r$//' | grep -F 'palavra reservada' || true)
  expected="ATENÇÃO O nome do(a) coluna CIDADE.OFFSET é palavra reservada no Firebird 3.
ATENÇÃO O código do(a) procedimento SP_CONTA_LINHAS usa a palavra reservada do Firebird 3 ROW."
  diff <(echo "$expected") <(echo "$found")
}

# The estimate: two backups and two restores of the database's size (whole megabytes, rounded
# up) at 100 MB a minute, at least one minute.
site_check_estimate_line() {
  local megabytes minutes
  megabytes=$(( ($(stat -c %s "$DBDIR/BANCO.FDB") + 1048575) / 1048576 ))
  minutes=$(( (2 * megabytes + 99) / 100 )); [ "$minutes" -ge 1 ] || minutes=1
  echo "OK Tempo estimado da migração: cerca de $minutes minuto(s), para 2 backups e 2 restores de $megabytes MB a 100 MB por minuto (um backup mais um restore)."
}

verify_site_check() {
  local run_log size_mb
  run_log=$(newest_run_log)
  size_mb=$(( ($(stat -c %s "$DBDIR/BANCO.FDB") + 1048575) / 1048576 ))
  report_start "Site check (Updater.exe /verificar) of a database with Firebird 3 reserved words"
  check "Updater.exe ended with exit status 0" test "$status" = 0
  check "no IMPEDE line" bash -c "! grep -E '^IMPEDE ' '$CONSOLE'"
  check "the report file, in code page 1252 with CR LF, is the console's report" \
    check_site_check_report_file
  check "OK: the prerequisites of option 4" check_site_check_line \
    "OK Arquivos complementares, credenciais, pacote do Firebird 3, espaço livre e pastas de gravação conferidos."
  check "OK: the examples' templates let the applications' 2.1 client in" check_site_check_line \
    "OK Um cliente do Firebird 2.1 poderá entrar pela porta 3053 (AuthServer = Legacy_Auth, Srp; UserManager = Legacy_UserManager, Srp; WireCrypt = Enabled; o banco BANCO usa o banco de segurança compartilhado)."
  check "OK: the 2.1 server on 3052 opens the database" check_site_check_line \
    "OK O Firebird 2.1 responde na porta 3052 e o SYSDBA abre o banco de dados $DB_W."
  check "OK: its size, page size and ODS (12.0: the stand-in is Firebird 3)" check_site_check_line \
    "OK Banco de dados: $size_mb MB, página de 8192 bytes, ODS 12.0."
  check "OK: no other connection" check_site_check_line "OK Nenhuma outra conexão ao banco de dados."
  check "OK: the time estimate" check_site_check_line "$(site_check_estimate_line)"
  check "ATENÇÃO: the column CIDADE.\"OFFSET\" and the variable \"ROW\" of SP_CONTA_LINHAS, nothing else" \
    check_site_check_reserved_words
  check "the one tool: the 2.1 kit's isql on __verificacao.dat, which is gone" check_site_check_tools
  check "isql's answer in the run log only" check_logged_only "${run_log:-/nonexistent}" VERIF_BANCO
  check "the database file: same file, same size, only the header and transaction pages" \
    check_database_pages "$EXPECT/before-check.fdb" "$SANDBOX/after-check.fdb"
  check "database folder, kits, program folder, services and servers as before" \
    diff "$SANDBOX/check-state-before.txt" "$SANDBOX/check-state-after.txt"
  check "the 2.1 server still answers on 3052" check_server_answers 3052 "$DBDIR/BANCO.FDB" "$LEGACY_PW"
  check "the database's tables and rows as before" check_original_rows_on_3052
  check "no password in the run log, the report, on the console or in the relay's log" \
    check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$(site_check_report_file)" "$CONSOLE" \
    "$SANDBOX/relay.log"
  report_end "${run_log:-none}"
}

# ---- Accented texts ------------------------------------------------------------------------------

# What a text of the fixture reads on a server (through a UTF8 connection): the table's
# description, the procedure's source.
accented_text() {  # PORT DATABASE PASSWORD QUERY
  echo "set list on; set blob all; $4" |
    isql-fb -q -ch UTF8 -user SYSDBA -password "$3" "127.0.0.1/$1:$2" | sed '/^\s*$/d'
}
check_text_kept() {  # QUERY WORD: the same on Firebird 3 as on 2.1, and it holds WORD
  local before after
  before=$(accented_text 3052 "$DBDIR/BANCO.FDB" "$LEGACY_PW" "$1")
  after=$(accented_text 3053 "$DBDIR/V3_BANCO.FDB" "$SYSDBA_PW" "$1")
  echo "2.1: $before"; echo "3: $after"
  grep -qF -- "$2" <<<"$after" && [ "$before" = "$after" ]
}

check_step51_without_switches() {
  local restore
  restore=$(relay_tools | grep -E '^gbak\.exe -c ' | tail -1)
  echo "$restore"
  grep -qE '^gbak\.exe -c -v -user SYSDBA -pas ' <<<"$restore"
}

verify_accented_texts() {
  local run_log
  run_log=$(newest_run_log)
  report_start "End-to-end migration of accented texts written through a UTF8 connection"
  migration_checks "$run_log"
  check "step 51 restored without -fix_fss_d and -fix_fss_m" check_step51_without_switches
  check "the UNICODE_FSS values read on Firebird 3 as on 2.1" check_text_kept \
    "select id, obs_fss from paciente order by id;" "Observação: ação de cobrança"
  check "the table's description reads on Firebird 3 as on 2.1" check_text_kept \
    "select rdb\$description from rdb\$relations where rdb\$relation_name = 'PACIENTE';" \
    "informações de cobrança"
  check "the procedure's source reads on Firebird 3 as on 2.1" check_text_kept \
    "select rdb\$procedure_source from rdb\$procedures where rdb\$procedure_name = 'SP_SAUDACAO';" \
    "saudação padrão do balcão"
  check "the run log gives the decision for the metadata" check_logged_only "${run_log:-/nonexistent}" \
    "o restore na versão 3 não os converte."
  check "the run log compares the texts and generators" bash -c \
    "iconv -f CP1252 -t UTF-8 <'${run_log:-/nonexistent}' | grep -E 'Conferência: [0-9]+ textos dos metadados, 3 valores de 1 colunas UNICODE_FSS e [0-9]+ geradores iguais no Firebird 2.1 e no Firebird 3\.'"
  check "no UNICODE_FSS value in the run log" bash -c \
    "! iconv -f CP1252 -t UTF-8 <'${run_log:-/nonexistent}' | grep -E 'cobrança|pendências|4F6273657276'"
  report_end "${run_log:-none}"
}

# ---- The old switches forced on the restore ------------------------------------------------------

# The look at the restored database was the last tool on data, right after the forced restore.
check_look_after_forced_restore() {
  local tools
  tools=$(relay_tools | grep -E '^(gbak|isql|ibescript)\.exe ' | tail -2)
  echo "$tools"
  grep -q "switches forced to ISO8859_1" "$SANDBOX/relay.log" || { echo "the restore was not forced"; return 1; }
  [ "$(sed -n 1p <<<"$tools" | cut -d' ' -f1-2)" = "gbak.exe -c" ] &&
    sed -n 2p <<<"$tools" | grep -qE '^isql\.exe -q -m -nodbtriggers -i Z:.*\\__textos\.dat$'
}

verify_forced_switches() {
  local run_log
  run_log=$(newest_run_log)
  report_start "Step 51 forced to the old switches: the comparison finds the changed texts and the site is given back"
  check "Updater.exe ended with exit status 1" test "$status" = 1
  check "the run stopped at step 51" check_stopped_after_comparison
  check "the look at the restored database came right after the forced restore, the last tool on data" \
    check_look_after_forced_restore
  given_back_checks "${run_log:-/nonexistent}" "Efetuando restore na versão 3" \
    Updater-recuperacao.dat BANCO.FDB VG_BACKUP_FILE.FBK BKP_ORIGINAL_VG_BACKUP_FILE.FBK V3_BANCO.FDB
  check "databases.conf of Firebird_3_0 is still the package's" check_databases_conf_not_installed
  check "the run log ends with the differences: the description, the source, the UNICODE_FSS column" \
    check_log_ends_with_report "${run_log:-/nonexistent}" \
    'Exception: Restore na versão 3 com diferenças de conteúdo:' \
    'Texto alterado: descrição da tabela PACIENTE' \
    'Texto alterado: fonte do procedimento SP_SAUDACAO' \
    'Valores alterados: PACIENTE.OBS_FSS'
  check "no UNICODE_FSS value in the run log" bash -c \
    "! iconv -f CP1252 -t UTF-8 <'${run_log:-/nonexistent}' | grep -E 'cobrança|pendências|4F6273657276'"
  check "no password in the run log, on the console or in the relay's log" \
    check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$CONSOLE" "$SANDBOX/relay.log"
  report_end "${run_log:-none}"
}

# The console's failure report is the comparison's, after step 51's heading.
check_stopped_after_comparison() {
  local heading
  heading=$(grep -E '^(Efetuando|Guardando|Criando|Removendo|Executando|Alterando|Recriando|Parando|Deletando|Instalando|Iniciando)' "$CONSOLE" | tail -1)
  echo "last step shown: $heading"
  sed -n '/^Exception: /,$p' "$CONSOLE"
  [ "$heading" = "Efetuando restore na versão 3" ] &&
    grep -qxF 'Exception: Restore na versão 3 com diferenças de conteúdo:' "$CONSOLE"
}

# ---- Stops before anything changes ---------------------------------------------------------------

# The connections to the sample database other than the query's own.
other_connections() {
  echo "set heading off; select count(*) from mon\$attachments
    where mon\$attachment_id <> current_connection and mon\$remote_protocol is not null;" |
    isql-fb -q -user SYSDBA -password "$LEGACY_PW" "127.0.0.1/3052:$DBDIR/BANCO.FDB" |
    sed '/^\s*$/d; s/\s//g'
}

# The one tool the relay ran was the look at the database: the 2.1 kit's isql on
# __verificacao.dat.
check_only_the_look() {
  local tools
  tools=$(relay_tools)
  echo "$tools"
  [ "$(grep -c . <<<"$tools")" = 1 ] &&
    grep -qE '^isql\.exe -q -m -nodbtriggers -i Z:.*\\Migracao\\__verificacao\.dat$' <<<"$tools"
}

check_console_stop() {  # LINE: the failure report's line, whole
  grep -qxF -- "$1" "$CONSOLE" || { sed -n '/^Exception: /,$p' "$CONSOLE"; return 1; }
}

verify_stopped_before_anything() {
  local run_log expected
  run_log=$(newest_run_log)
  if [ "$SCENARIO" = wrong-password ]; then
    report_start "A wrong LegacySysdbaPassword stops option 4 before anything changes"
    expected="Exception: O Firebird 2.1 recusou o SYSDBA com a senha LegacySysdbaPassword de $APP_W\\Updater.ini (Your user name and password are not defined. Ask your database administrator to set up a Firebird login.). Nada foi alterado."
  else
    report_start "Another connection to the database stops option 4 before anything changes"
    expected="Exception: Há 1 conexão(ões) com o banco de dados: SYSDBA no computador 127.0.0.1 ($(command -v isql-fb)). Feche o sistema nesses computadores e execute novamente: o que for gravado depois do backup não chegaria ao Firebird 3. Nada foi alterado."
  fi
  check "Updater.exe ended with exit status 1" test "$status" = 1
  check "the report says why, and that nothing was changed" check_console_stop "$expected"
  check "no tool but the look at the database" check_only_the_look
  check "the same database file at its path, the services, kits and servers as before" \
    diff "$SANDBOX/state-before.txt" "$SANDBOX/state-after.txt"
  check "the database's tables and rows as before, through 3052" check_original_rows_on_3052
  if [ "$SCENARIO" = open-connection ]; then
    check "the site's own connection is still there" test "$(other_connections)" -ge 1
  fi
  check "no temporary script left" check_no_temporary_scripts
  check "no password in the run log, on the console or in the relay's log" \
    check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$CONSOLE" "$SANDBOX/relay.log"
  report_end "${run_log:-none}"
}

# ---- A site whose templates keep Firebird 3's own logins -----------------------------------------

LEGACY_CLIENT_WARNING_HEAD="Aviso: o cliente do Firebird 2.1 não entra pela porta 3053 (SYSDBA: "
LEGACY_CLIENT_WARNING_TAIL="); aplicativos que ainda usam o fbclient 2.1 não conseguirão conectar. Veja AuthServer, UserManager e WireCrypt no firebird.conf."

# The warning names every login in the log (once, when found); on the console the count of
# warnings and the summary's line say so.
check_legacy_client_warning() {  # RUN_LOG
  local logged status=0 user
  logged=$(run_log_text "$1" | grep -F -- "$LEGACY_CLIENT_WARNING_HEAD" || true)
  echo "$logged"
  [ "$(grep -c . <<<"$logged")" = 1 ] || { echo "not logged once"; status=1; }
  [[ $logged == *"$LEGACY_CLIENT_WARNING_TAIL" ]] || { echo "the warning's end is not logged"; status=1; }
  for user in VIRORODIRIVO VGSUBADMINSAUDE VGUSERSAUDE; do
    [[ $logged == *"; $user: "* ]] || { echo "the warning does not name $user"; status=1; }
  done
  grep -qxF "Concluído com 1 aviso(s); veja os detalhes no log da execução." "$CONSOLE" ||
    { echo "no count of warnings on the console"; status=1; }
  grep -qxF " - ATENÇÃO: o cliente do Firebird 2.1 não entra pela porta 3053 (veja o log);" "$CONSOLE" ||
    { echo "the summary does not say so"; status=1; }
  ! grep -qF -- "$LEGACY_CLIENT_WARNING_HEAD" "$CONSOLE" || { echo "the warning itself is on the console"; status=1; }
  return $status
}

check_legacy_client_refused() {
  local out
  if out=$(echo "select current_user from rdb\$database;" |
      legacy_client_sql VGUSERSAUDE "$USER_PW" USERS 2>&1); then
    echo "the 2.1 client got in: $out"; return 1
  fi
  echo "$out" | head -3
}

verify_firebird3_logins() {
  local run_log
  run_log=$(newest_run_log)
  report_start "A site whose templates keep Firebird 3's own logins"
  check "every table of the original on Firebird 3, same rows (accents included)" check_rows
  check "users VIRORODIRIVO, VGSUBADMINSAUDE, VGUSERSAUDE: roles and passwords" check_users
  check "SYSDBA logs in to the migrated database with SysdbaPassword" check_sysdba
  check "the 2.1 client is refused on 3053" check_legacy_client_refused
  check "SYSDBA with Firebird's built-in masterkey is refused through either client" \
    check_default_password_refused
  check "Updater.exe ended with exit status 2" test "$status" = 2
  check "the wizard finished" grep -q 'PROCESSO FINALIZADO' "$CONSOLE"
  check "the log's warning names each login the 2.1 client could not make; the console's summary says so" \
    check_legacy_client_warning "${run_log:-/nonexistent}"
  check "the run log (not the console) says that the four logins work on 3053" \
    check_logged_only "${run_log:-/nonexistent}" \
      "Conferência: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE (SUBADMIN) e VGUSERSAUDE (USERS) entram no banco pela porta 3053."
  check "no password in the run log, on the console or in the relay's log" \
    check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$CONSOLE" "$SANDBOX/relay.log"
  report_end "${run_log:-none}"
}

# ---- The damaged backup on a pseudo-terminal -----------------------------------------------------

# gbak had no terminal to ask on: the relay says when a stand-in could open CONIN$, and none
# could. (gbak still prints its question in its output, then fails to read an answer.)
check_gbak_had_no_console() {
  ! tail -n "+${RELAY_LOG_FROM:-1}" "$SANDBOX/relay.log" | grep -F 'the tool has a terminal to ask on' ||
    { echo "a tool of the run had a console to ask on"; return 1; }
}

verify_damaged_backup_on_terminal() {
  verify_damaged_backup
  report_start "The same on a pseudo-terminal: no tool could wait for a key"
  check "gbak had no console to ask for the next volume on" check_gbak_had_no_console
  check "the run ended well within its time limit" test "$(( $(date +%s) - run_started ))" -lt 300
  report_end "$(newest_run_log)"
}


# ---- The rehearsal (/ensaiar) --------------------------------------------------------------------

# The phases of the rehearsal, as the console heads them, in order.
REHEARSAL_PHASES=(
  "Preparando a pasta do ensaio"
  "Preparando o kit do Firebird 3 do ensaio"
  "Ensaio: efetuando backup do banco em uso"
  "Ensaio: efetuando restore no Firebird 2.1"
  "Ensaio: executando os scripts do site na cópia"
  "Ensaio: efetuando backup da cópia convertida"
  "Ensaio: efetuando restore no Firebird 3"
  "Ensaio: comparando os valores do 2.1 e do Firebird 3"
  "Ensaio: usuários, papéis e privilégios na cópia do Firebird 3"
  "Ensaio: recompilando procedimentos, gatilhos e visões no Firebird 3"
)

# What a rehearsal must leave as it found: the database file's identity, the names in the
# database folder, every folder and file of the kits and of the program folder (the rehearsal's
# log, report and measurements aside, the only files it may add), the relay's service registry
# and both servers' processes, the database's metadata.
rehearsal_state() {
  echo "database file $(stat -c '%d:%i' "$DBDIR/BANCO.FDB")"
  (cd "$DBDIR" && ls -1A | sed 's/^/in the database folder: /')
  (cd "$SANDBOX" && find ProgramFiles Migracao ! -name 'Ensaio-*' -printf '%y %p\n' | sort)
  (cd "$SANDBOX" && find ProgramFiles Migracao -type f ! -name 'Ensaio-*' -print0 | sort -z |
    xargs -0 md5sum)
  if [ -f "$RUN/services.txt" ]; then sed 's/^/service /' "$RUN/services.txt"; else echo "no service file"; fi
  local pid_file pid
  for pid_file in "$RUN/fb3052.pid" "$RUN/fb3053.pid"; do
    pid=$(running_pid "$pid_file")
    echo "$(basename "$pid_file"): ${pid:-not running}"
  done
  legacy_isql -x "127.0.0.1/3052:$DBDIR/BANCO.FDB" | md5sum | sed 's/^/metadata /'
}

# The attachments to the sample database other than the query's own, by number.
other_connection_ids() {
  echo "set heading off; select mon\$attachment_id from mon\$attachments
    where mon\$attachment_id <> current_connection and mon\$remote_protocol is not null order by 1;" |
    legacy_isql "127.0.0.1/3052:$DBDIR/BANCO.FDB" | sed '/^\s*$/d; s/\s//g'
}

rehearsal_report_file() { ls -1 "$APP"/Ensaio-[0-9]*.txt 2>/dev/null || true; }
rehearsal_log_file() { ls -1 "$APP"/Ensaio-[0-9]*.log 2>/dev/null || true; }
rehearsal_report_lines() { iconv -f CP1252 -t UTF-8 <"$(rehearsal_report_file)" | sed 's/\r$//'; }
check_rehearsal_line() {  # LINE: the report holds it, whole
  local lines
  lines=$(rehearsal_report_lines)
  grep -qxF -- "$1" <<<"$lines" ||
    { echo "not in the report: $1"; grep -E '^(OK|ATENÇÃO|IMPEDE) ' <<<"$lines"; return 1; }
}

# One report Ensaio-<stamp>.txt in the program folder, beside the rehearsal's log of the same
# stamp, in code page 1252 with CR LF: the site check's header (titled "Ensaio"), the findings,
# the verdict; the same lines end the console, before the path of the report.
check_rehearsal_report_file() {  # VERDICT
  local file log lines
  file=$(rehearsal_report_file); log=$(rehearsal_log_file)
  [ "$(grep -c . <<<"$file")" = 1 ] || { echo "expected one report file: $file"; return 1; }
  [[ $(basename "$file") =~ ^Ensaio-[0-9]{8}-[0-9]{6}\.txt$ ]] || { echo "name: $file"; return 1; }
  [ "$log" = "${file%.txt}.log" ] || { echo "the log beside it: ${log:-none}"; return 1; }
  iconv -f CP1252 -t UTF-8 <"$file" >/dev/null || { echo "not in code page 1252"; return 1; }
  [ "$(grep -c $'\r$' "$file")" = "$(wc -l <"$file")" ] || { echo "not every line ends with CR LF"; return 1; }
  lines=$(rehearsal_report_lines)
  diff <(printf '%s\n' "$lines" "Relatório gravado em $(winpath "$file")." "" \
      "Pressione <ENTER> para fechar.") <(tail -n "$(($(wc -l <<<"$lines") + 3))" "$CONSOLE") ||
    return 1
  grep -qxE 'Ensaio do Updater [0-9.]+ em [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}' <<<"$(sed -n 1p <<<"$lines")" &&
    grep -qE '^Computador: .' <<<"$(sed -n 2p <<<"$lines")" &&
    [ "$(sed -n 3p <<<"$lines")" = "Banco de dados: $DB_W" ] &&
    [ "$(sed -n 4p <<<"$lines")" = "Pacote: $APP_W\\$PACKAGE_NAME" ] &&
    grep -qxE -- "$1" <<<"$(tail -n 1 <<<"$lines")" || { echo "header or verdict"; return 1; }
}

# The cost of the rehearsal, said before it starts (the fixed rate's estimate of its database),
# then the question to go on, then the first phase.
check_rehearsal_cost_said() {
  local cost at
  cost=$(grep -nE '^O ensaio leva cerca de [0-9]{2,}:[0-9]{2}:[0-9]{2} e carrega o servidor Firebird 2\.1 como a própria migração; prefira um horário de pouco uso\.$' "$CONSOLE" || true)
  echo "$cost"
  [ "$(grep -c . <<<"$cost")" = 1 ] || { echo "no cost line, or more than one"; return 1; }
  at=${cost%%:*}
  [ "$(sed -n "$((at + 1))p" "$CONSOLE")" = "Para continuar pressione <ENTER>, caso contrário feche esta janela." ] &&
    [ "$(grep -nxF -- "${REHEARSAL_PHASES[0]}" "$CONSOLE" | head -1 | cut -d: -f1)" -gt "$at" ] ||
    { echo "not followed by the question, then the first phase"; return 1; }
}

# Every phase headed on the console, in order, and one OK line with its time a phase.
check_rehearsal_phases_ok() {
  local phase at=0 next timed
  for phase in "${REHEARSAL_PHASES[@]}"; do
    next=$(grep -nxF -- "$phase" "$CONSOLE" | head -1 | cut -d: -f1)
    [ -n "$next" ] && [ "$next" -gt "$at" ] || { echo "not headed in order: $phase"; return 1; }
    at=$next
  done
  timed=$(rehearsal_report_lines | grep -E ' \([0-9]+:[0-9]{2}\)\.$' || true)
  echo "$timed"
  [ "$(grep -c '^OK ' <<<"$timed")" = "${#REHEARSAL_PHASES[@]}" ] &&
    ! grep -qvE '^OK ' <<<"$timed" || { echo "expected ${#REHEARSAL_PHASES[@]} OK lines with a time"; return 1; }
  ! rehearsal_report_lines | grep -E '^IMPEDE '
}

# The report's one ATENÇÃO is LINE.
check_only_attention() {  # LINE
  local others
  others=$(rehearsal_report_lines | grep -E '^ATENÇÃO ' | grep -vxF -- "$1" || true)
  [ -z "$others" ] || { echo "$others"; return 1; }
}

# The reconciliations of the rehearsal's backups and restores, with the sample's own counts.
check_rehearsal_reconciled() {
  local tables records indices time='\([0-9]+:[0-9]{2}\)\.' lines status=0
  read -r tables records indices <"$EXPECT/counts.txt"
  lines=$(rehearsal_report_lines)
  local same="$tables tabelas, $records registros e $indices índices iguais no backup e no restore"
  for expected in \
      "OK Backup do banco de dados em uso, pelo servidor Firebird 2\.1: $tables tabelas e $records registros $time" \
      "OK Restore da cópia no Firebird 2\.1: $same $time" \
      "OK Backup da cópia convertida: os $indices índices do banco original foram recriados $time" \
      "OK Restore no Firebird 3 com o kit do ensaio: $same $time"; do
    grep -qxE -- "$expected" <<<"$lines" || { echo "not in the report: $expected"; status=1; }
  done
  return $status
}

REHEARSAL_ESTIMATE='^Tempo estimado da noite da migração: ([0-9]{2,}):([0-9]{2}):([0-9]{2}) \(ensaio: backup [0-9]+:[0-9]{2}, restore no 2\.1 [0-9]+:[0-9]{2}, scripts [0-9]+:[0-9]{2}, backup [0-9]+:[0-9]{2}, restore no Firebird 3 [0-9]+:[0-9]{2}; mais as pausas e os serviços\)\.$'
check_rehearsal_estimate() {
  local line
  line=$(rehearsal_report_lines | grep -E '^Tempo estimado da noite' || true)
  echo "$line"
  grep -qE -- "$REHEARSAL_ESTIMATE" <<<"$line"
}
# The estimate's seconds.
rehearsal_estimate_seconds() {
  rehearsal_report_lines | sed -nE "s/$REHEARSAL_ESTIMATE/\1 \2 \3/p" |
    awk '{ print $1 * 3600 + $2 * 60 + $3 }'
}

# The measurements beside the program: the database, and each table's records as the sample holds.
check_measurements_file() {
  local file=$APP/Ensaio-medidas.txt table count status=0
  [ -f "$file" ] || { echo "no $file"; return 1; }
  grep -qaxF "banco=$DB_W" <(tr -d '\r' <"$file") || { echo "the database is not named"; status=1; }
  while read -r table; do
    count=$(legacy_value "select count(*) from \"$table\";")
    grep -qaxF "registros.$table=$count" <(tr -d '\r' <"$file") ||
      { echo "no registros.$table=$count"; status=1; }
  done <"$EXPECT/tables.txt"
  [ $status = 0 ] || tr -d '\r' <"$file"
  return $status
}

# The tools the relay ran for the rehearsal whose path matches, one block a tool (its line, then
# the relay's notes about it without their times), each ended by a NUL.
rehearsal_tool_blocks() {  # EXE_PATTERN: python regex on the tool's path
  tail -n "+${RELAY_LOG_FROM:-1}" "$SANDBOX/relay.log" | python3 -c '
import re, sys
pattern = re.compile(sys.argv[1])
blocks, block = [], None
for line in sys.stdin:
    head = re.match(r"^[0-9:.]+ ([a-z0-9]+\.exe) \[([^]]*)\]", line)
    if head:
        block = [line.rstrip("\n")] if pattern.search(head.group(2)) else None
        if block is not None:
            blocks.append(block)
    elif block is not None:
        block.append(re.sub(r"^[0-9:.]+ ", "", line.rstrip("\n")))
sys.stdout.write("".join("\n".join(b) + "\0" for b in blocks))
' "$1"
}

# The rehearsal kit's tools (under the work folder's Firebird_3_0): each started with FIREBIRD set
# to that folder and without the technician's ISC_USER and ISC_PASSWORD, and each run by the
# relay embedded, with the engine as the kit's only provider, with status 0; the restore on
# Firebird 3 among them. The 2.1 kit's tools did see the technician's variables, so their absence
# is the rehearsal's doing.
check_rehearsal_kit_embedded() {
  local blocks block kit status=0 count=0
  local kit_tools='\\Ensaio-[0-9]{8}-[0-9]{6}\\Firebird_3_0\\'
  blocks=$(rehearsal_tool_blocks "$kit_tools" | tr '\0' '\n')
  [ -n "$blocks" ] || { echo "no tool of the rehearsal's kit"; return 1; }
  while IFS= read -r -d '' block; do
    count=$((count + 1))
    kit=$(sed -nE '1s/^[^[]*\[(.*)\\[a-z]+\.exe\].*/\1/p' <<<"$block")
    grep -qxF "  environment: FIREBIRD=$kit" <<<"$block" ||
      { echo "FIREBIRD is not $kit alone:"; echo "$block"; status=1; }
    grep -qF "  embedded: FIREBIRD=$kit, " <<<"$block" &&
      grep -qF "Providers = Engine12 (the engine alone: no server)" <<<"$block" ||
      { echo "not embedded with the engine alone:"; echo "$block"; status=1; }
    grep -qE -- '-> status 0 in ' <<<"$block" || { echo "failed:"; echo "$block"; status=1; }
  done < <(rehearsal_tool_blocks "$kit_tools")
  echo "$count tool(s) of the rehearsal's kit, embedded"
  grep -qE '^[0-9:.]+ gbak\.exe \[[^]]*\] -c -v .*\\ENSAIO\.FBK Z:.*\\ENSAIO_V3\.FDB \(in ' <<<"$blocks" ||
    { echo "no restore into ENSAIO_V3.FDB among them"; status=1; }
  blocks=$(rehearsal_tool_blocks '\\Firebird_2_1\\' | tr '\0' '\n')
  grep -qE '^  environment: .*ISC_USER=VGUSERSAUDE' <<<"$blocks" ||
    { echo "the 2.1 kit's tools did not see the technician's ISC_USER"; status=1; }
  return $status
}

# A path no server could serve opens embedded: the only server a path without a host could reach
# from the kit's tools is the one on the kit's port 3053, which still runs and refuses every
# database file, yet the kit's restore created ENSAIO_V3.FDB in the work folder (above).
check_no_server_could_serve() {
  local out
  [ -n "$(running_pid "$RUN/refusing3053.pid")" ] || { echo "the 3053 server no longer runs"; return 1; }
  if out=$(echo "select 1 from rdb\$database;" |
      isql-fb -q -user SYSDBA -password "$LEGACY_PW" "127.0.0.1/3053:$DBDIR/BANCO.FDB" 2>&1); then
    echo "the 3053 server opened a database file: $out"; return 1
  fi
  echo "$out" | head -3
  grep -qiE 'denied|not allowed' <<<"$out"
}

# The 2.1 kit's gbak read the live database through the 3052 server (an online backup) and
# restored the copy in the work folder through it.
check_rehearsal_server_gbak() {
  local tools work='Z:[^ ]*\\Dados\\Ensaio-[0-9]{8}-[0-9]{6}'
  tools=$(relay_tools | grep -E '^gbak\.exe ' || true)
  echo "$tools"
  grep -qxE "gbak\.exe -b -g -v -user SYSDBA -pas \*\*\* 127\.0\.0\.1/3052:Z:[^ ]*\\\\Dados\\\\BANCO\.FDB $work\\\\ENSAIO\.FBK" <<<"$tools" &&
    grep -qxE "gbak\.exe -c -v -user SYSDBA -pas \*\*\* $work\\\\ENSAIO\.FBK 127\.0\.0\.1/3052:$work\\\\ENSAIO\.FDB" <<<"$tools"
}

# The night's steps 21 to 32 (IBEScript, the 2.1 kit's isql on the site's scripts) ran in the work
# folder, on the copy; the program folder's scripts stay as they were (the state's comparison).
check_conversion_in_work_folder() {
  local lines status=0
  lines=$(tail -n "+${RELAY_LOG_FROM:-1}" "$SANDBOX/relay.log" |
    grep -E '^[0-9:.]+ (ibescript|isql)\.exe \[[^]]*(IBEScript|Firebird_2_1)[^]]*\] .*(Comando_|\.sql)' || true)
  echo "$lines"
  [ -n "$lines" ] || { echo "no conversion step"; return 1; }
  ! grep -vE "\(in $DBDIR/Ensaio-[0-9]{8}-[0-9]{6}\)$" <<<"$lines" || { echo "(not in the work folder)"; status=1; }
  grep -qE 'ScriptRemovendoIndices\.sql' <<<"$lines" && grep -qE 'ScriptRecriarIndices\.sql' <<<"$lines" ||
    { echo "the removal or the re-creation of the indices is missing"; status=1; }
  ! grep -E 'BANCO\.FDB' <<<"$lines" || { echo "(a step on the live database)"; status=1; }
  return $status
}

# No service was changed: the only sc.exe calls are queries, instsvc never ran.
check_only_service_queries() {
  local calls
  calls=$(relay_tools | grep -E '^(sc|instsvc)\.exe ' | grep -vE '^sc\.exe query ' || true)
  [ -z "$calls" ] || { echo "$calls"; return 1; }
}

check_no_work_folder_left() {
  local left
  left=$(cd "$DBDIR" && ls -1d Ensaio-* 2>/dev/null || true)
  [ -z "$left" ] || { echo "in $DBDIR: $left"; return 1; }
}

check_connection_held() {
  local before now
  before=$(cat "$RUN/connection.id"); now=$(other_connection_ids)
  echo "the site's attachment: ${before:-none}; attachments now: $(xargs <<<"$now")"
  [ -n "$before" ] && grep -qxF -- "$before" <<<"$now"
}

check_technician_password_not_shown() {
  local file status=0
  for file in "$@"; do
    if grep -qF -- "$TECHNICIAN_ISC_PW" "$file"; then echo "ISC_PASSWORD appears in $file"; status=1; fi
  done
  return $status
}

# The checks every rehearsal makes, whatever its end: the live site as it was, nothing left.
rehearsal_site_checks() {
  check "the same database file, folder, kits, program folder, services, servers and metadata as before" \
    diff "$SANDBOX/state-before.txt" "$SANDBOX/state-after.txt"
  check "the database's tables and rows as before, through 3052" check_original_rows_on_3052
  check "no work folder Ensaio-* left beside the database" check_no_work_folder_left
  check "no service call but queries" check_only_service_queries
  check "no temporary script left, the relay's copies gone" check_no_temporary_scripts
  check "no password in the rehearsal's log, the report, on the console or in the relay's log" \
    check_no_password_shown "$(rehearsal_log_file)" "$(rehearsal_report_file)" "$CONSOLE" \
      "$SANDBOX/relay.log"
  check "the technician's ISC_PASSWORD in none of them" \
    check_technician_password_not_shown "$(rehearsal_log_file)" "$(rehearsal_report_file)" \
      "$CONSOLE" "$SANDBOX/relay.log"
}

verify_rehearsal() {
  report_start "The rehearsal (Updater.exe /ensaiar) of the sample site, while the site works"
  check "Updater.exe ended with exit status 0" test "$status" = 0
  check "the report Ensaio-<stamp>.txt beside its log, in code page 1252, ends the console" \
    check_rehearsal_report_file 'Resultado: nada impede a migração\.'
  check "the cost said before anything starts, then the question" check_rehearsal_cost_said
  check "every phase headed in order and OK with its time; no IMPEDE" check_rehearsal_phases_ok
  check "the backups and restores reconciled with the sample's tables, records and indices" \
    check_rehearsal_reconciled
  local connection="ATENÇÃO 1 conexão(ões) com o banco de dados agora: SYSDBA no computador 127.0.0.1 ($(command -v isql-fb)); feche o sistema antes da migração."
  check "the other connection is an ATENÇÃO" check_rehearsal_line "$connection"
  check "no other ATENÇÃO (the site's scripts ran on the copy without a failure)" \
    check_only_attention "$connection"
  check "the night's estimate" check_rehearsal_estimate
  check "Ensaio-medidas.txt in the program folder: the database and its tables' records" \
    check_measurements_file
  check "the 2.1 kit's gbak: the live database through 3052, the copy restored through it" \
    check_rehearsal_server_gbak
  check "the night's steps 21-32 in the work folder, on the copy" check_conversion_in_work_folder
  check "the rehearsal kit's tools: FIREBIRD its folder, no ISC_USER/ISC_PASSWORD, embedded" \
    check_rehearsal_kit_embedded
  check "a path no server could serve opened embedded (the 3053 server refuses every file)" \
    check_no_server_could_serve
  rehearsal_site_checks
  check "the site's own connection is still there" check_connection_held
  report_end "$(rehearsal_log_file)"
}

# The index of the fixture is still inactive on the live database.
check_index_still_inactive() {
  local inactive
  inactive=$(legacy_value "select rdb\$index_inactive from rdb\$indices where rdb\$index_name = 'UQ_CONTA_DOC';")
  echo "UQ_CONTA_DOC: rdb\$index_inactive = ${inactive:-absent}"
  [ "$inactive" = 1 ]
}

# An IMPEDE line names the index, and the report names its duplicate key.
check_duplicates_named() {
  local lines
  lines=$(rehearsal_report_lines | grep -E '^(ATENÇÃO|IMPEDE) ' || true)
  echo "$lines"
  grep -qE '^IMPEDE .*UQ_CONTA_DOC' <<<"$lines" || { echo "no IMPEDE names UQ_CONTA_DOC"; return 1; }
  grep -qF "123.456-7" <<<"$lines" || { echo "the key 123.456-7 is not named"; return 1; }
}

verify_rehearsal_duplicates() {
  report_start "The rehearsal of a site whose removal script drops an inactive unique index over duplicates"
  check "Updater.exe ended with exit status 1" test "$status" = 1
  check "the report Ensaio-<stamp>.txt beside its log, in code page 1252, ends the console" \
    check_rehearsal_report_file 'Resultado: [0-9]+ item\(ns\) impedem a migração\.'
  check "the report names UQ_CONTA_DOC in an IMPEDE, and the duplicate key" check_duplicates_named
  check "UQ_CONTA_DOC still inactive on the live database" check_index_still_inactive
  rehearsal_site_checks
  report_end "$(rehearsal_log_file)"
}

verify_rehearsal_estimate_run() {
  report_start "The rehearsal of a database with a table of a million rows"
  check "Updater.exe ended with exit status 0" test "$status" = 0
  check "every phase headed in order and OK with its time; no IMPEDE" check_rehearsal_phases_ok
  check "the night's estimate" check_rehearsal_estimate
  check "no work folder Ensaio-* left beside the database" check_no_work_folder_left
  ESTIMATE_SECONDS=$(rehearsal_estimate_seconds)
  say "the rehearsal ran $REHEARSAL_SECONDS s; its estimate of the night: ${ESTIMATE_SECONDS:-none} s"
  report_end "$(rehearsal_log_file)"
}

# The run's own time, from its summary ("Resumo da execução (hh:mm:ss):"), in seconds.
summary_seconds() {
  sed -nE 's/^Resumo da execução \(([0-9]{2,}):([0-9]{2}):([0-9]{2})\):$/\1 \2 \3/p' "$CONSOLE" |
    awk '{ print $1 * 3600 + $2 * 60 + $3 }'
}

# The estimate within 25 % of the time option 4 took from its first step (its summary's time).
check_estimate_within() {
  local run
  run=$(summary_seconds)
  echo "estimate ${ESTIMATE_SECONDS:-none} s; option 4: ${run:-none} s from its first step, $OPTION4_SECONDS s in all"
  [ -n "$run" ] && [ -n "${ESTIMATE_SECONDS:-}" ] && [ "$run" -gt 0 ] &&
    python3 -c 'import sys; e, r = map(int, sys.argv[1:]); print(f"off by {100 * (e - r) / r:+.1f} %"); sys.exit(abs(e - r) > 0.25 * r)' \
      "$ESTIMATE_SECONDS" "$run"
}

verify_estimate_accuracy() {
  local run
  run=$(summary_seconds)
  say "the night's estimate: ${ESTIMATE_SECONDS:-none} s; option 4 took ${run:-(no summary)} s from its first step, $OPTION4_SECONDS s in all"
  report_start "The night's estimate against option 4 on the same site"
  check "Updater.exe (option 4) ended with exit status 0" test "$status" = 0
  check "the wizard finished" grep -q 'PROCESSO FINALIZADO' "$CONSOLE"
  # How close the estimate comes is a speed figure, which this machine's load moves by a third
  # between runs of the same restore: the benchmark (bench/rehearsal_estimate) holds it to 25 %
  # over several runs; a single run prints it.
  if [ "${E2E_BENCHMARK:-}" = 1 ]; then
    check "the estimate is within 25 % of option 4's time" check_estimate_within
  else
    say "$(check_estimate_within | tr '\n' ' ')(the benchmark holds it to 25 %)"
  fi
  report_end "$(newest_run_log)"
}
