# The checks after the migration, sourced by run.sh: prints a short report and returns non-zero
# when a check fails. Uses run.sh's variables (SANDBOX, APP, DBDIR, INSTALL, EXPECT, CONSOLE,
# the passwords).
# shellcheck shell=bash

REPORT_FAILURES=0
report() {  # OK|FAIL TEXT [DETAIL]
  if [ "$1" = OK ]; then
    printf '  ok    %s\n' "$2"
  else
    printf '  FAIL  %s\n' "$2"
    [ -z "${3:-}" ] || printf '%s\n' "$3" | sed 's/^/          /' | head -20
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

check_info_cliente() {
  local row
  row=$(v3_value "select script || '/' || versao_banco_release from info_cliente;")
  echo "SCRIPT/VERSAO_BANCO_RELEASE = $row"
  [ "$row" = "31/999" ]
}

check_sysdba() { logged_in_as SYSDBA "$SYSDBA_PW"; }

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
  left=$(cd "$APP" && ls -1 __temp.dat __temp1.dat Comando_* 2>/dev/null || true)
  [ -z "$left" ] || { echo "left in $APP: $left"; return 1; }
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
  run_log=$(ls -1t "$APP"/Updater-*.log 2>/dev/null | head -1 || true)
  echo
  echo "==== End-to-end migration report ($MODE) ===="
  check "every table of the original on Firebird 3, same rows (accents included)" check_rows
  check "every index and key of the original on Firebird 3" check_indices
  check "the new domains in use" check_domains
  check "users VIRORODIRIVO, VGSUBADMINSAUDE, VGUSERSAUDE: roles and passwords" check_users
  check "roles USERS and SUBADMIN: their privileges, none on PLG\$ tables" check_role_privileges
  check "INFO_CLIENTE updated to script 31, release 999" check_info_cliente
  check "SYSDBA logs in to the migrated database with SysdbaPassword" check_sysdba
  check "databases.conf of Firebird_3_0 names the migrated database" check_databases_conf
  check "firebird.conf of Firebird_3_0 is the site's" check_firebird_conf
  check "BKP_ORIGINAL_ files and the backups in $DBDIR" check_saved_files
  check "no temporary script left (__temp.dat, __temp1.dat, Comando_*)" check_no_temporary_scripts
  if [ "$MODE" = wizard ]; then
    check "the wizard wrote its run log" test -n "$run_log"
    check "no password in the run log or on the console" \
      check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$CONSOLE"
    check "the wizard finished" grep -q 'PROCESSO FINALIZADO' "$CONSOLE"
    check "the run log proves every table, record and index arrived" \
      check_reconciliation_logged "${run_log:-/nonexistent}"
  fi
  check "no password in the relay's log" check_no_password_shown "$SANDBOX/relay.log"
  echo
  echo "Where this differs from a Windows site:"
  echo " - a database path without a host (gbak of steps 17, 19, 40, 51; the SYSDBA creations) is"
  echo "   opened by the Linux tools embedded, as root, without checking the password; Windows"
  echo "   would reach the running server through its local protocol first;"
  echo " - the 3053 server runs from $FB3_SHADOW: the unpacked Firebird_3_0"
  echo "   seen through links, with a copy of the wizard's databases.conf whose Z:\\ paths are"
  echo "   translated (the wizard's file is left as written and checked above);"
  echo " - the four Firebird 2.1 service names all stop and start the one 3052 server;"
  echo "   sc delete and instsvc are recorded, not carried out (see the relay's log)."
  report_end "${run_log:-none (replay mode writes no wizard log)}"
}

# ---- A second option-4 run on the migrated site -------------------------------------------------

# What a run may change: every file of the database folder, the kits and the program folder
# (run logs aside), the tools started (the relay's log) and the two servers.
site_state() {
  (cd "$SANDBOX" && find Dados ProgramFiles Migracao -type f ! -name 'Updater-*.log' -print0 |
    sort -z | xargs -0 md5sum)
  grep -cE '^[0-9:.]+ [a-z0-9]+\.exe ' "$SANDBOX/relay.log" | sed 's/^/tools started: /'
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
  REPORT_FAILURES=0
  echo
  echo "==== Second option-4 run on the migrated site ===="
  check "Updater.exe ended with exit status 1" test "$status" = 1
  check "it named the first run's files and said nothing was changed" \
    grep -qF "Exception: Arquivos de uma execução anterior deste aplicativo foram encontrados:" \
    "$SANDBOX/console2.txt"
  check "  $(winpath "$DBDIR")\\BKP_ORIGINAL_BANCO.FDB" \
    grep -qxF "$(winpath "$DBDIR")\\BKP_ORIGINAL_BANCO.FDB" "$SANDBOX/console2.txt"
  check "  $(winpath "$DBDIR")\\V3_BANCO.FDB" \
    grep -qxF "$(winpath "$DBDIR")\\V3_BANCO.FDB" "$SANDBOX/console2.txt"
  check "  Mova ou renomeie estes arquivos e execute novamente. Nada foi alterado." \
    grep -qxF "Mova ou renomeie estes arquivos e execute novamente. Nada foi alterado." \
    "$SANDBOX/console2.txt"
  check "no tool started, every file and both servers as the first run left them" \
    diff "$SANDBOX/state-before.txt" <(site_state)
  echo "Console: $SANDBOX/console2.txt"
  if [ "$REPORT_FAILURES" -eq 0 ]; then echo "All checks passed."; else echo "$REPORT_FAILURES check(s) FAILED."; fi
  [ "$REPORT_FAILURES" -eq 0 ]
}

# ---- A damaged backup at the restore on Firebird 3 ----------------------------------------------

# The console ends with the failure report of step 51, which says where the original is.
check_stopped_at_step_51() {
  local heading report
  heading=$(grep -E '^(Efetuando|Guardando|Criando|Removendo|Executando|Alterando|Recriando|Parando|Deletando|Instalando|Iniciando)' "$CONSOLE" | tail -1)
  report=$(grep -A2 '^Exception: ' "$CONSOLE" | head -3)
  echo "last step shown: $heading"
  echo "$report"
  [ "$heading" = "Efetuando restore na versão 3" ] &&
    grep -qE '^Exception: (Efetuando restore na versão 3 falhou: |A conferência entre o backup e o restore encontrou diferenças:)' "$CONSOLE" &&
    grep -qxF "O banco de dados original está em $(winpath "$DBDIR")\\BKP_ORIGINAL_BANCO.FDB." "$CONSOLE"
}

# The restore on Firebird 3 is the last tool the relay ran: no databases.conf, SYSDBA or users.
check_nothing_after_fb3_restore() {
  local last
  last=$(grep -E '^[0-9:.]+ [a-z0-9]+\.exe ' "$SANDBOX/relay.log" | tail -1)
  echo "last tool: ${last#* }"
  [[ "$last" == *'\Firebird_3_0\gbak.exe] -c '* ]] || return 1
  grep -q "damaged .*VG_BACKUP_FILE.FBK" "$SANDBOX/relay.log"
}

check_databases_conf_not_installed() {
  local conf="$INSTALL/Firebird_3_0/databases.conf"
  ! grep -q 'V3_BANCO' "$conf" || { echo "$conf names the V3 database"; return 1; }
  cmp "$STAGE/databases.conf" "$conf"
}

# The original, under its BKP_ORIGINAL_ name, holds every row it held before the run.
check_saved_original_intact() {
  server_start "$LEGACY_ROOT" 3052 "$RUN/fb3052.pid"
  dump_rows "$SANDBOX/saved-rows.txt" -user SYSDBA -password "$LEGACY_PW" \
    "127.0.0.1/3052:$DBDIR/BKP_ORIGINAL_BANCO.FDB" || return 1
  wc -l <"$SANDBOX/saved-rows.txt" | sed 's/$/ lines of rows/'
  diff "$EXPECT/rows.txt" "$SANDBOX/saved-rows.txt"
}

verify_damaged_backup() {
  local run_log
  run_log=$(ls -1t "$APP"/Updater-*.log 2>/dev/null | head -1 || true)
  REPORT_FAILURES=0
  echo
  echo "==== Damaged backup at the restore on Firebird 3 ===="
  check "Updater.exe ended with exit status 1" test "$status" = 1
  check "the run stopped at step 51 and names where the original is" check_stopped_at_step_51
  check "nothing ran after that restore (no databases.conf, SYSDBA, users)" check_nothing_after_fb3_restore
  check "databases.conf of Firebird_3_0 is still the package's" check_databases_conf_not_installed
  check "no temporary script left (__temp.dat, __temp1.dat, Comando_*)" check_no_temporary_scripts
  check "the original database is intact under BKP_ORIGINAL_BANCO.FDB" check_saved_original_intact
  check "the run log ends with the failure report" grep -q 'Exception: ' "${run_log:-/nonexistent}"
  check "no password in the run log or on the console" \
    check_no_password_shown "${run_log:-$APP/Updater-*.log}" "$CONSOLE"
  report_end "${run_log:-none}"
}
