#!/usr/bin/env bash
# The end-to-end migration: a sample site migrated by Updater.exe (option 4) under Wine, with
# two real Firebird 3 servers on 127.0.0.1:3052 (standing in for the site's Firebird 2.1) and
# 127.0.0.1:3053 (the Firebird 3 kit that the wizard unpacks), then verified.
#
#   tests/e2e/run.sh [--replay | --damaged-backup | --refused-login | --missing-procedure |
#                     --option1 | --site-check | ...]
#                    [BUILD_DIR]
#
# BUILD_DIR (default build/windows) holds Updater.exe, ZuZudu.exe and e2e/standin.exe.
# Without an option: the migration and its report, then a second option-4 run on the migrated
# site, which must stop before anything changes, and its report.
# --damaged-backup: the Firebird 3 kit's gbak finds the backup cut in half; the wizard must stop
# at the restore on Firebird 3 and give the site back by itself (the original database, the very
# same file, at its own path and served by the 2.1 server, the run's files renamed FALHA_...),
# and a report says so. Then the backup is left whole and option 4 runs again on that site, with
# no file moved by hand: it must migrate it as the plain migration does, with its own report.
# --refused-login: isql reads the privileges script without the creation of VGUSERSAUDE; the
# wizard's check of the logins must stop the run, name that user and give the site back.
# --missing-procedure: isql reads the procedures script with SP_ROLES_PRIVILEGES created (and
# called by SP_ROLES_ALL_PRIVILEGES) under another name, so the database lacks it; the privileges
# script's calls of it fail, and the wizard must stop right there, naming the first of them, and
# give the site back. (The privileges script runs on the 3053 server, a Firebird 3 one on a site
# as here.)
# --option1: option 1 (Firebird 3 alone) on the same site; the site's 2.1 server, which option 1
# stops on its way, must run again at the end, and Firebird 3 must answer on 3053.
# --site-check: Updater.exe /verificar on this scenario's own copy of the sample database, to
# which it adds a column and a procedure variable named with Firebird 3 reserved words
# (tests/e2e/site_check_fixture.sql); the report must name both, and the site and its servers
# must be as they were before the check.
# --accented-texts: option 4 on this scenario's own copy of the sample database, to which it adds
# a UNICODE_FSS column with accented values, an accented table description and a procedure with
# an accented source, all written through a UTF8 connection (tests/e2e/accented_texts_fixture.sql):
# step 51 must restore them without the character-set switches, and each must read on Firebird
# 3 exactly as on 2.1.
# --forced-switches: the same site, but the relay gives step 51's restore the switches the wizard
# always used to pass (-fix_fss_d ISO8859_1 -fix_fss_m ISO8859_1), which double-encode those
# texts: the wizard's comparison after the restore must stop the run and give the site back.
# --wrong-password: Updater.ini's LegacySysdbaPassword is not the 2.1 server's; option 4 must stop
# before anything changes, naming the setting and the file.
# --open-connection: an isql of the site's own stays connected to the database; option 4 must
# stop before anything changes, naming it, and leave it connected.
# --firebird3-logins: the site's firebird.conf and databases.conf keep Firebird 3's own logins
# (tests/e2e/firebird3_logins_*.conf: Srp only, the database its own security database); the
# migration works for the Firebird 3 client, the applications' 2.1 client is refused, and option
# 4 ends with exit status 2 and the warning that says so.
# --damaged-backup-terminal: the damaged backup, with Updater.exe on a pseudo-terminal as a
# technician runs it: the Firebird 3 kit's gbak would ask for the next volume on its console and
# wait for ever, but the wizard's tools have none, so it fails at once and the site is given
# back, with no key typed after the answers. (The relay gives the Linux gbak a terminal of its
# own exactly when the stand-in could open CONIN$.)
# --rehearsal: Updater.exe /ensaiar on the sample site while an isql of the site's own stays
# connected to the database, and while a Firebird 3 server that refuses every database file
# (DatabaseAccess = None) listens on 3053, the port the rehearsal kit's firebird.conf names: the
# rehearsal must end with every phase OK and the night's estimate, the connection a warning, the
# live database the same file with the same rows, the services as they were, the work folder
# gone, the connection still there, and its own kit's tools run embedded.
# --rehearsal-duplicates: /ensaiar on a copy of the sample database with an inactive unique index
# over duplicate keys (tests/e2e/unique_duplicates_fixture.sql), which the site's index-removal
# script drops: the rehearsal must end with 1, naming the index and the key, the site unchanged.
# --rehearsal-estimate: /ensaiar on the sample database with a table of a million rows and three
# indices (tests/e2e/large_table_fixture.sql), then option 4 on the same site: both times are
# printed; with E2E_BENCHMARK=1 (bench/rehearsal_estimate) the night's estimate must be within
# 25 % of the time option 4 takes.
# --replay runs option 4's command lines without the wizard (tests/e2e/replay.sh).
#
# The site's Windows services (what sc.exe and instsvc.exe see) are a registry in the relay; on
# this site Firebird 2.1 is installed and running as the default instance, and neither the
# Firebird_2_1 names nor Firebird 3 are installed. The registry after the run is in
# run/services.txt.
# Everything happens below BUILD_DIR/e2e-site, which is made anew on each run. The dependencies
# come from scripts/install-deps.sh; this script installs nothing.
set -euo pipefail

E2E_DIR=$(cd "$(dirname "$0")" && pwd)
SOURCE_DIR=$(cd "$E2E_DIR/../.." && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$E2E_DIR/lib.sh"
# shellcheck source=tests/e2e/replay.sh
source "$E2E_DIR/replay.sh"

MODE=wizard SCENARIO=migration
case "${1:-}" in
  --replay) MODE=replay; shift ;;
  --damaged-backup) SCENARIO=damaged-backup; shift ;;
  --damaged-backup-terminal) SCENARIO=damaged-backup-terminal; shift ;;
  --refused-login) SCENARIO=refused-login; shift ;;
  --missing-procedure) SCENARIO=missing-procedure; shift ;;
  --option1) SCENARIO=option1; shift ;;
  --site-check) SCENARIO=site-check; shift ;;
  --accented-texts) SCENARIO=accented-texts; shift ;;
  --forced-switches) SCENARIO=forced-switches; shift ;;
  --wrong-password) SCENARIO=wrong-password; shift ;;
  --open-connection) SCENARIO=open-connection; shift ;;
  --firebird3-logins) SCENARIO=firebird3-logins; shift ;;
  --rehearsal) SCENARIO=rehearsal; shift ;;
  --rehearsal-duplicates) SCENARIO=rehearsal-duplicates; shift ;;
  --rehearsal-estimate) SCENARIO=rehearsal-estimate; shift ;;
esac
BUILD_DIR=$(cd "${1:-$SOURCE_DIR/build/windows}" 2>/dev/null && pwd) ||
  die "no build folder ${1:-$SOURCE_DIR/build/windows}: build the windows preset first"
SITE_FILES=${E2E_SITE_FILES:-$SOURCE_DIR/examples/site}   # another site: E2E_SITE_FILES
STANDIN=$BUILD_DIR/e2e/standin.exe
UPDATER=$BUILD_DIR/Updater.exe
ZUZUDU=$BUILD_DIR/ZuZudu.exe

# ---- What the run needs ------------------------------------------------------------------------
for tool in isql-fb gbak /usr/sbin/firebird python3 wine wineserver zip unzip iconv; do
  command -v "$tool" >/dev/null || die "missing $tool (run scripts/install-deps.sh)"
done
[ -f "$FB_SECURITY_SQL" ] && [ -f "$FB_SYSTEM_ROOT/intl/libfbintl.so" ] ||
  die "the Firebird 3 server package is not installed (run scripts/install-deps.sh)"
[ -f "$STANDIN" ] || die "missing $STANDIN (build the windows preset)"
[ "$MODE" = replay ] || [ -f "$ZUZUDU" ] || die "missing $ZUZUDU (build the windows preset)"
[ "$MODE" = replay ] || [ -f "$UPDATER" ] || die "missing $UPDATER (build the windows preset)"

# ---- The sandbox -------------------------------------------------------------------------------
SANDBOX=$BUILD_DIR/e2e-site
[ "$SCENARIO" = migration ] || SANDBOX=$BUILD_DIR/e2e-site-$SCENARIO
RUN=$SANDBOX/run                    # pid files, relay files
LEGACY_ROOT=$SANDBOX/fb21-server    # the "Firebird 2.1" server's root (port 3052)
FB3_SHADOW=$SANDBOX/fb3-server      # the root the 3053 server runs from (see relay.py)
LEGACY_CLIENT_ROOT=$SANDBOX/fb21-client  # the applications' 2.1 client, as the relay runs it
INSTALL=$SANDBOX/ProgramFiles/Program\ Files\ \(x86\)/Firebird   # InstallRoot
PROGRAM_FILES=$SANDBOX/ProgramFiles/Program\ Files\ \(x86\)
APP=$SANDBOX/Migracao               # the program folder
DBDIR=$SANDBOX/Dados                # the site's database folder
STAGE=$SANDBOX/package              # the Firebird 3 package's content before zipping
EXPECT=$SANDBOX/expected            # what the original database held
PACKAGE_NAME=Firebird-3.0.11-x64.zip
export WINEPREFIX=$BUILD_DIR/e2e-wineprefix WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY

cleanup() {
  set +e
  if [ -f "$RUN/connection.pid" ]; then
    # The site's own isql ends at the end of its input; it catches SIGTERM and stays.
    exec 8>&-
    connection=$(cat "$RUN/connection.pid")
    for _ in $(seq 30); do kill -0 "$connection" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$connection" 2>/dev/null
  fi
  relay_stop "$RUN/relay.pid"
  server_stop "$RUN/fb3053.pid" &
  server_stop "$RUN/refusing3053.pid" &
  server_stop "$RUN/fb3052.pid" &
  wine_prefix_stop
  wait
}

# Leftovers of an earlier run: its servers and relay, then its files.
if [ -d "$RUN" ]; then cleanup; fi
rm -rf "$SANDBOX"
mkdir -p "$RUN" "$LEGACY_ROOT" "$INSTALL/Firebird_2_1/bin" "$APP" "$DBDIR" "$STAGE" "$EXPECT"
trap cleanup EXIT
started=$(date +%s)

APP_W=$(winpath "$APP"); DBDIR_W=$(winpath "$DBDIR"); ROOT_W=$(winpath "$INSTALL")
DB_W="$DBDIR_W\\BANCO.FDB"; BACKUP_W="$DBDIR_W\\VG_BACKUP_FILE.FBK"
LEGACY_PW=$(random_letters9)
SYSDBA_PW=$(random_hex40); ADMIN_PW=$(random_hex40)
SUBADMIN_PW=$(random_hex40); USER_PW=$(random_hex40)
SECRETS=("$LEGACY_PW" "$SYSDBA_PW" "$ADMIN_PW" "$SUBADMIN_PW" "$USER_PW")

# ---- The site's "Firebird 2.1" server and its database -----------------------------------------
# The Firebird 3 kit's root comes first: its security database, without users, is also the
# start of the legacy server's.
say "starting the legacy server on 127.0.0.1:3052 ($LEGACY_ROOT)"
make_kit_root "$STAGE" <<'EOF'
# The kit's own configuration (the wizard replaces it by the site's firebird.conf).
RemoteServicePort = 3050
RemoteBindAddress = 127.0.0.1
ServerMode = SuperClassic
SecurityDatabase = $(root)/security3.fdb
EOF
make_security_db "$STAGE" >/dev/null   # the package's: no user, the wizard creates SYSDBA
make_kit_root "$LEGACY_ROOT" <<'EOF'
RemoteServicePort = 3052
RemoteBindAddress = 127.0.0.1
ServerMode = SuperClassic
SecurityDatabase = $(root)/security3.fdb
EOF
printf 'security.db = $(root)/security3.fdb\n' >"$LEGACY_ROOT/databases.conf"
# The client of the site's applications, which the 2.1 kit's tools load: the Firebird 3 client
# made to speak as a 2.x client does.
make_kit_root "$LEGACY_CLIENT_ROOT" <<'EOF'
AuthClient = Legacy_Auth
WireCrypt = Disabled
EOF
make_security_db "$LEGACY_ROOT" "$LEGACY_PW" "$STAGE/security3.fdb" >/dev/null
server_start "$LEGACY_ROOT" 3052 "$RUN/fb3052.pid"

legacy_isql() { isql-fb -q -user SYSDBA -password "$LEGACY_PW" "$@"; }
say "creating the sample database $DBDIR/BANCO.FDB"
echo "create database '127.0.0.1/3052:$DBDIR/BANCO.FDB' user 'SYSDBA' password '$LEGACY_PW'
  page_size 8192 default character set ISO8859_1;" | isql-fb -q
legacy_isql -ch UTF8 -i "$SITE_FILES/sample/create_sample.sql" "127.0.0.1/3052:$DBDIR/BANCO.FDB"
if [ "$SCENARIO" = site-check ]; then
  say "adding Firebird 3 reserved words to this scenario's copy of the sample database"
  legacy_isql -i "$E2E_DIR/site_check_fixture.sql" "127.0.0.1/3052:$DBDIR/BANCO.FDB"
fi
if [ "$SCENARIO" = accented-texts ] || [ "$SCENARIO" = forced-switches ]; then
  say "adding accented texts to this scenario's copy of the sample database"
  legacy_isql -ch UTF8 -i "$E2E_DIR/accented_texts_fixture.sql" "127.0.0.1/3052:$DBDIR/BANCO.FDB"
fi
if [ "$SCENARIO" = rehearsal-duplicates ]; then
  say "adding an inactive unique index over duplicate keys to this scenario's copy of the sample database"
  legacy_isql -i "$E2E_DIR/unique_duplicates_fixture.sql" "127.0.0.1/3052:$DBDIR/BANCO.FDB"
fi

# What the original holds, for the checks at the end: the file itself (a failed run must move
# back this very file, not a copy; a second name keeps its device and inode from going to
# another file), its tables, counts and rows.
ln "$DBDIR/BANCO.FDB" "$EXPECT/original-BANCO.FDB"
stat -c '%d:%i' "$DBDIR/BANCO.FDB" >"$EXPECT/identity.txt"
TABLES_SQL="set heading off; select trim(rdb\$relation_name) from rdb\$relations
  where coalesce(rdb\$system_flag, 0) = 0 and rdb\$view_blr is null
  and rdb\$relation_name not starting with 'PLG\$' order by 1;"
echo "$TABLES_SQL" | legacy_isql "127.0.0.1/3052:$DBDIR/BANCO.FDB" | sed '/^\s*$/d' \
  >"$EXPECT/tables.txt"
# What gbak -v should list of it: tables, records and indices (for the wizard's reconciliation).
legacy_value() {
  echo "set heading off; $1" | legacy_isql "127.0.0.1/3052:$DBDIR/BANCO.FDB" | sed '/^\s*$/d; s/\s//g'
}
records=0
while read -r table; do
  records=$((records + $(legacy_value "select count(*) from \"$table\";")))
done <"$EXPECT/tables.txt"
echo "$(wc -l <"$EXPECT/tables.txt") $records $(legacy_value "select count(*) from rdb\$indices i
  join rdb\$relations r on r.rdb\$relation_name = i.rdb\$relation_name
  where coalesce(r.rdb\$system_flag, 0) = 0;")" >"$EXPECT/counts.txt"
legacy_isql -x "127.0.0.1/3052:$DBDIR/BANCO.FDB" >"$EXPECT/metadata.sql"

# Every row of every table, in list form (column widths of the new domains do not matter).
dump_rows() {  # OUT ISQL-ARGS...
  local out=$1; shift
  local table
  : >"$out"
  while read -r table; do
    echo "set list on; select * from \"$table\" order by 1;" |
      isql-fb -q -ch UTF8 "$@" | sed '/^\s*$/d' >>"$out"
  done <"$EXPECT/tables.txt"
}
dump_rows "$EXPECT/rows.txt" -user SYSDBA -password "$LEGACY_PW" "127.0.0.1/3052:$DBDIR/BANCO.FDB"
if [ "$SCENARIO" = rehearsal-estimate ]; then
  # After the record of the rows above: its checks need no listing of a million rows.
  say "adding a table of a million rows with three indices to the sample database"
  legacy_isql -i "$E2E_DIR/large_table_fixture.sql" "127.0.0.1/3052:$DBDIR/BANCO.FDB"
  say "the sample database now holds $(stat -c %s "$DBDIR/BANCO.FDB") bytes"
fi

# ---- The Firebird 3 package --------------------------------------------------------------------
say "building the Firebird 3 package $PACKAGE_NAME"
cat >"$STAGE/databases.conf" <<'EOF'
employee = $(root)/examples/empbuild/employee.fdb
security.db = $(root)/security3.fdb
EOF
mkdir -p "$STAGE/examples/empbuild"
echo "create database '$STAGE/examples/empbuild/employee.fdb' user 'SYSDBA'
  page_size 8192 default character set ISO8859_1;" | with_root "$STAGE" isql-fb -q
for tool in gbak isql instsvc; do cp "$STANDIN" "$STAGE/$tool.exe"; done
rm -rf "$STAGE/lock" "$STAGE/tmp"
(cd "$STAGE" && zip -q -r -X "$APP/$PACKAGE_NAME" .)

# ---- The site ----------------------------------------------------------------------------------
say "laying out the site: program folder $APP, InstallRoot $INSTALL"
for tool in gbak isql instsvc; do cp "$STANDIN" "$INSTALL/Firebird_2_1/bin/$tool.exe"; done
echo "placeholder of the Firebird 2.1 client library" >"$INSTALL/Firebird_2_1/bin/fbclient.dll"
cp "$STANDIN" "$APP/IBEScript.exe"
cp "$STANDIN" "$APP/sc.exe"
[ ! -f "$ZUZUDU" ] || cp "$ZUZUDU" "$APP/ZuZudu.exe"
[ "$MODE" = replay ] || cp "$UPDATER" "$APP/Updater.exe"
for f in ScriptRemovendoIndices.sql ScriptCriacaoDomains.sql ScriptAlterandoTodosDominios.sql \
         ScriptCriaProcedurePrivileges.sql firebird.conf databases.conf; do
  cp "$SITE_FILES/$f" "$APP/$f"
done
if [ "$SCENARIO" = firebird3-logins ]; then
  cp "$E2E_DIR/firebird3_logins_firebird.conf" "$APP/firebird.conf"
  cp "$E2E_DIR/firebird3_logins_databases.conf" "$APP/databases.conf"
fi
if [ "$SCENARIO" = rehearsal-duplicates ]; then
  # This site's removal script names the index before it drops every other one.
  { printf 'DROP INDEX UQ_CONTA_DOC;\nCOMMIT;\n\n'; cat "$SITE_FILES/ScriptRemovendoIndices.sql"; } \
    >"$APP/ScriptRemovendoIndices.sql"
fi
INI_SECRETS=("${SECRETS[@]}")
[ "$SCENARIO" != wrong-password ] || INI_SECRETS[0]=$(random_letters9)
printf '[credentials]\r\nLegacySysdbaPassword=%s\r\nSysdbaPassword=%s\r\nAppAdminPassword=%s\r\nAppSubAdminPassword=%s\r\nAppUserPassword=%s\r\n' \
  "${INI_SECRETS[@]}" >"$APP/Updater.ini"

# ---- The relay and Wine ------------------------------------------------------------------------
DROPPED='{}'   # the statements isql does not get to read, by script
[ "$SCENARIO" != refused-login ] || DROPPED='{"__temp.dat": ["CREATE USER VGUSERSAUDE"]}'
RENAMED='{}'  # the names isql reads otherwise, by script
[ "$SCENARIO" != missing-procedure ] ||
  RENAMED='{"ScriptCriaProcedurePrivileges.sql": {"SP_ROLES_PRIVILEGES": "SP_ROLES_PRIVILEGIOS"}}'
# While this file exists the restore on Firebird 3 reads a damaged backup.
DAMAGE_SWITCH=$RUN/damage-backup-before-fb3-restore
[ "$SCENARIO" != damaged-backup ] && [ "$SCENARIO" != damaged-backup-terminal ] ||
  : >"$DAMAGE_SWITCH"
# While this file exists the restore on Firebird 3 gets the old character-set switches.
FORCE_SWITCH=$RUN/force-fss-switches-on-fb3-restore
[ "$SCENARIO" != forced-switches ] || : >"$FORCE_SWITCH"
# Whether the night's 2.1 gbak reaches the running 3052 server for a database named without a
# host, as on Windows: the rehearsal's backups and restores on 2.1 go through that server, and its
# estimate is compared with a night whose do too (a Linux gbak would restore such a path embedded,
# tens of times faster than through a server).
THROUGH_SERVER=false
[ "$SCENARIO" != rehearsal-estimate ] || THROUGH_SERVER=true
cat >"$RUN/relay.json" <<EOF
{
  "port_file": "$RUN/relay.port", "pid_file": "$RUN/relay.pid", "log": "$SANDBOX/relay.log",
  "legacy_root": "$LEGACY_ROOT", "legacy_pid": "$RUN/fb3052.pid",
  "install_root": "$INSTALL", "fb3_shadow": "$FB3_SHADOW", "fb3_pid": "$RUN/fb3053.pid",
  "ini": "$APP/Updater.ini", "wineprefix": "$WINEPREFIX", "scratch": "$RUN/scratch",
  "services": {"FirebirdGuardianDefaultInstance": "running",
               "FirebirdServerDefaultInstance": "running"},
  "services_file": "$RUN/services.txt",
  "damage_backup_before_fb3_restore": "$DAMAGE_SWITCH",
  "force_fss_switches_on_fb3_restore": "$FORCE_SWITCH",
  "legacy_local_paths_through_server": $THROUGH_SERVER,
  "drop_statements": $DROPPED,
  "rename_in_scripts": $RENAMED,
  "watch_files": ["$APP/Updater-recuperacao.dat", "$APP/Updater-recuperacao-databases.conf"],
  "legacy_client_root": "$LEGACY_CLIENT_ROOT"
}
EOF
relay_start "$RUN/relay.json" "$RUN/relay.port" "$RUN/relay.out"
wine_prefix_start
# The wizard finds InstallRoot through the variable ProgramFiles(x86). Wine sets that variable
# in every Windows process from the registry, whatever the Linux environment holds.
wine_run reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion' /v 'ProgramFilesDir (x86)' \
  /t REG_SZ /d "$(winpath "$PROGRAM_FILES")" /f </dev/null >/dev/null 2>&1
say "setup done in $(( $(date +%s) - started )) s"

# ---- The migration -----------------------------------------------------------------------------
# Runs Updater.exe from the program folder with the technician's answers; sets status.
# Option 4: the option, ENTER after the notices, ENTER to take the package found, the database,
# ENTER at the end. Option 1: the option, ENTER to take the package found, ENTER at the end.
run_updater() {  # CONSOLE_RAW
  # Where this run's tools begin in the relay's log, and when it began (for the FALHA_ stamps).
  RELAY_LOG_FROM=$(($(wc -l <"$SANDBOX/relay.log") + 1))
  run_started=$(date +%s)
  if [ "$SCENARIO" = option1 ]; then
    printf '1\r\n\r\n\r\n' >"$SANDBOX/answers.txt"
  else
    printf '4\r\n\r\n\r\n%s\r\n\r\n' "$DBDIR_W\\BANCO.FDB" >"$SANDBOX/answers.txt"
  fi
  status=0
  # A wizard that waits for an answer the file does not hold would wait for ever.
  (cd "$APP" && timeout 600 env LC_ALL=pt_BR.UTF-8 wine "$APP/Updater.exe" \
     <"$SANDBOX/answers.txt" >"$1" 2>>"$SANDBOX/stderr.txt") || status=$?
  say "Updater.exe ended with status $status; it ran $(( $(date +%s) - run_started )) s"
}

CONSOLE=$SANDBOX/console.txt

# Option 4 on a pseudo-terminal, wide enough that no line folds; each answer is typed when its
# question shows, the ENTER at the end once the report asks for it. Sets status; the console,
# without the terminal's control sequences, goes to CONSOLE.
run_updater_on_terminal() {
  local keys=$RUN/keys pid tries
  RELAY_LOG_FROM=$(($(wc -l <"$SANDBOX/relay.log") + 1))
  run_started=$(date +%s)
  mkfifo "$keys"
  (cd "$APP" && exec timeout 600 script -qfec \
     "stty cols 1000 rows 50 -icanon -icrnl -echo; exec env LC_ALL=pt_BR.UTF-8 wine '$APP/Updater.exe'" \
     /dev/null <"$keys" >"$SANDBOX/console.pty" 2>>"$SANDBOX/stderr.txt") &
  pid=$!
  exec 7>"$keys"
  answer() {  # SHOWN KEYS
    for tries in $(seq 1200); do
      if grep -qF -- "$1" "$SANDBOX/console.pty" 2>/dev/null; then printf '%s' "$2" >&7; return 0; fi
      kill -0 "$pid" 2>/dev/null || return 1
      sleep 0.5
    done
    return 1
  }
  answer "Digite uma das op" $'4\r' && answer "Para continuar pressione" $'\r' &&
    answer "foi encontrado" $'\r' && answer "Informe o Nome do banco de dados" "$DBDIR_W\\BANCO.FDB"$'\r' &&
    answer "Pressione <ENTER> para fechar." $'\r' || say "the console never asked for the end"
  status=0
  wait "$pid" || status=$?
  exec 7>&-
  # The terminal's echo of the last ENTER leaves a blank line at the end.
  sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1b\][^\a]*\a//g' -e 's/\r$//' -e 's/\r//g' \
    "$SANDBOX/console.pty" |
    awk '{ line[NR] = $0 } END { n = NR; while (n > 0 && line[n] == "") n--; for (i = 1; i <= n; i++) print line[i] }' \
    >"$CONSOLE"
  say "Updater.exe ended with status $status; it ran $(( $(date +%s) - run_started )) s"
}
# A session of the site's own: an isql connected to the database that waits on its input, a
# pipe that this script holds open until it ends (then isql ends too). Its attachment's number
# goes to RUN/connection.id.
hold_a_connection() {
  say "connecting an isql of the site's own to the database"
  mkfifo "$RUN/connection.in"
  isql-fb -q -user SYSDBA -password "$LEGACY_PW" "127.0.0.1/3052:$DBDIR/BANCO.FDB" \
    <"$RUN/connection.in" >"$RUN/connection.out" 2>&1 &
  echo $! >"$RUN/connection.pid"
  exec 8>"$RUN/connection.in"
  for _ in $(seq 50); do [ "$(other_connections)" -ge 1 ] && break; sleep 0.1; done
  other_connection_ids >"$RUN/connection.id"
}

# Runs Updater.exe /ensaiar from the program folder on the sample database and the package, with
# the technician's answers: ENTER after the rehearsal's cost, ENTER at the end. The technician's
# environment holds ISC_USER and ISC_PASSWORD, which the rehearsal kit's tools must not see.
# Sets status and CONSOLE.
run_rehearsal() {
  RELAY_LOG_FROM=$(($(wc -l <"$SANDBOX/relay.log") + 1))
  run_started=$(date +%s)
  printf '\r\n\r\n' >"$SANDBOX/rehearsal-answers.txt"
  status=0
  (cd "$APP" && timeout 900 env LC_ALL=pt_BR.UTF-8 ISC_USER=VGUSERSAUDE ISC_PASSWORD="$TECHNICIAN_ISC_PW" \
     wine "$APP/Updater.exe" /ensaiar "$DB_W" "$APP_W\\$PACKAGE_NAME" \
     <"$SANDBOX/rehearsal-answers.txt" >"$SANDBOX/rehearsal-console.raw" 2>>"$SANDBOX/stderr.txt") ||
    status=$?
  REHEARSAL_SECONDS=$(( $(date +%s) - run_started ))
  say "Updater.exe /ensaiar ended with status $status; it ran $REHEARSAL_SECONDS s"
  CONSOLE=$SANDBOX/rehearsal-console.txt
  iconv -f CP1252 -t UTF-8 <"$SANDBOX/rehearsal-console.raw" | sed 's/\r$//' >"$CONSOLE"
}
TECHNICIAN_ISC_PW=$(random_letters9)

if [[ $SCENARIO == rehearsal* ]]; then
  source "$E2E_DIR/verify.sh"
  if [ "$SCENARIO" = rehearsal ]; then
    hold_a_connection
    # A Firebird 3 server on the port of the rehearsal kit's firebird.conf (3053), from a root of
    # its own whose DatabaseAccess = None refuses every database file: the one server a Linux
    # tool could reach with a path without a host (its Loopback provider goes to that port). The
    # 2.1 server on 3052 is reached only through 127.0.0.1/3052:, which the kit's tools never
    # name. So a file of the work folder that the kit's tools open has no server that could
    # serve it, and opens only embedded (see verify_rehearsal).
    say "starting a Firebird 3 server on 127.0.0.1:3053 that refuses every database file"
    make_kit_root "$SANDBOX/refusing-server" <<'CONF'
RemoteServicePort = 3053
RemoteBindAddress = 127.0.0.1
ServerMode = SuperClassic
SecurityDatabase = $(root)/security3.fdb
DatabaseAccess = None
CONF
    make_security_db "$SANDBOX/refusing-server" "$LEGACY_PW" "$STAGE/security3.fdb" >/dev/null
    server_start "$SANDBOX/refusing-server" 3053 "$RUN/refusing3053.pid"
  fi
  rehearsal_state >"$SANDBOX/state-before.txt"
  say "running Updater.exe /ensaiar"
  run_rehearsal
  rehearsal_state >"$SANDBOX/state-after.txt"
  case $SCENARIO in
    rehearsal) verify_rehearsal; exit ;;
    rehearsal-duplicates) verify_rehearsal_duplicates; exit ;;
  esac
  failed=0
  verify_rehearsal_estimate_run || failed=1
  say "running Updater.exe, option 4, on the rehearsed site"
  run_updater "$SANDBOX/console.raw"
  OPTION4_SECONDS=$(( $(date +%s) - run_started ))
  CONSOLE=$SANDBOX/console.txt
  iconv -f CP1252 -t UTF-8 <"$SANDBOX/console.raw" | sed 's/\r$//' >"$CONSOLE"
  verify_estimate_accuracy || failed=1
  exit "$failed"
fi

if [ "$SCENARIO" = wrong-password ] || [ "$SCENARIO" = open-connection ]; then
  source "$E2E_DIR/verify.sh"
  [ "$SCENARIO" != open-connection ] || hold_a_connection
  site_check_state >"$SANDBOX/state-before.txt"
  say "running Updater.exe, option 4"
  run_updater "$SANDBOX/console.raw"
  site_check_state >"$SANDBOX/state-after.txt"
  iconv -f CP1252 -t UTF-8 <"$SANDBOX/console.raw" | sed 's/\r$//' >"$CONSOLE"
  verify_stopped_before_anything
  exit
fi
if [ "$SCENARIO" = site-check ]; then
  source "$E2E_DIR/verify.sh"
  say "running Updater.exe /verificar"
  site_check_state >"$SANDBOX/check-state-before.txt"
  cp "$DBDIR/BANCO.FDB" "$EXPECT/before-check.fdb"
  RELAY_LOG_FROM=$(($(wc -l <"$SANDBOX/relay.log") + 1))
  printf '\r\n' >"$SANDBOX/answers.txt"
  status=0
  (cd "$APP" && timeout 600 env LC_ALL=pt_BR.UTF-8 wine "$APP/Updater.exe" /verificar "$DB_W" \
     "$APP_W\\$PACKAGE_NAME" <"$SANDBOX/answers.txt" >"$SANDBOX/console.raw" \
     2>>"$SANDBOX/stderr.txt") || status=$?
  # The database's bytes as the check left them, before any query of the verification.
  cp "$DBDIR/BANCO.FDB" "$SANDBOX/after-check.fdb"
  site_check_state >"$SANDBOX/check-state-after.txt"
  say "Updater.exe /verificar ended with status $status"
  iconv -f CP1252 -t UTF-8 <"$SANDBOX/console.raw" | sed 's/\r$//' >"$CONSOLE"
  verify_site_check
  exit
fi
if [ "$SCENARIO" = damaged-backup-terminal ]; then
  source "$E2E_DIR/verify.sh"
  say "running Updater.exe, option 4, on a pseudo-terminal"
  run_updater_on_terminal
  verify_damaged_backup_on_terminal
  exit
fi
if [ "$MODE" = replay ]; then
  say "replaying option 4's command lines (no wizard)"
  replay_option4 >"$SANDBOX/console.raw" 2>&1 || { cat "$SANDBOX/console.raw"; die "replay failed"; }
else
  say "running Updater.exe, option $([ "$SCENARIO" = option1 ] && echo 1 || echo 4)"
  run_updater "$SANDBOX/console.raw"
fi
iconv -f CP1252 -t UTF-8 <"$SANDBOX/console.raw" | sed 's/\r$//' >"$CONSOLE"

# ---- Verification ------------------------------------------------------------------------------
source "$E2E_DIR/verify.sh"
case $SCENARIO in
  damaged-backup)
    failed=0
    verify_damaged_backup || failed=1
    # The fault is mended; the technician runs option 4 again on the site the failure gave
    # back, as it stands.
    rm -f "$DAMAGE_SWITCH"
    say "running Updater.exe, option 4, again on the site given back (the backup left whole)"
    falha_state >"$SANDBOX/falha-before.txt"
    run_updater "$SANDBOX/console2.raw"
    CONSOLE=$SANDBOX/console2.txt
    iconv -f CP1252 -t UTF-8 <"$SANDBOX/console2.raw" | sed 's/\r$//' >"$CONSOLE"
    verify_run_after_recovery || failed=1
    exit "$failed" ;;
  refused-login) verify_refused_login; exit ;;
  missing-procedure) verify_missing_procedure; exit ;;
  option1) verify_option1; exit ;;
  accented-texts) verify_accented_texts; exit ;;
  forced-switches) verify_forced_switches; exit ;;
  firebird3-logins) verify_firebird3_logins; exit ;;
esac
failed=0
verify_migration || failed=1
if [ "$MODE" = wizard ]; then
  # The technician runs option 4 again on the site that the first run migrated.
  say "running Updater.exe, option 4, a second time on the migrated site"
  site_state >"$SANDBOX/state-before.txt"
  run_updater "$SANDBOX/console2.raw"
  iconv -f CP1252 -t UTF-8 <"$SANDBOX/console2.raw" | sed 's/\r$//' >"$SANDBOX/console2.txt"
  verify_second_run || failed=1
fi
exit "$failed"
