# A sandbox site for whole runs of Updater.exe: sourced by tests/wine/option*_test.sh.
#
# Updater.exe from the menu to the closing line, for each of the four options, on a sandbox
# site whose outside tools are recording stand-ins (stand_in_tool.exe copied as sc.exe,
# IBEScript.exe, ZuZudu.exe beside the program, gbak.exe, isql.exe, instsvc.exe in the kits and
# in the Firebird 3 package). The stand-ins leave the files that the run's checks look for, keep
# the site's Windows services in a registry folder of the sandbox, and answer the login check.
# Checked: the console's last lines and the exit status, the command lines in the order of the
# step table with the service queries and the login check where they belong, the login check's
# script, the files left in the database's folder and in the program folder, the installed
# firebird.conf and databases.conf, the services after the run, no temporary script left, no
# password shown or logged.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

STANDIN=$TEST_PROGRAMS/stand_in_tool.exe
LEGACY=masterkey1
SYSDBA=5f4dcc3b5aa765d61d8327deb882cf99aaaa0001
ADMIN=0123456789abcdef0123456789abcdef0000aaaa
SUBADMIN=0123456789abcdef0123456789abcdef0000bbbb
USERPW=0123456789abcdef0123456789abcdef0000cccc
CLOSING="******* PROCESSO FINALIZADO, PRESSIONE <ENTER> PARA FECHAR. *******"

# The step table, shared with the unit tests and the end-to-end replay: one
# "STEP|OPTIONS|command" a line, OPTIONS the options that run the step ("1,2,4", followed by
# " if Firebird_1_5" for a step that runs only on a site with Firebird 1.5), no command for a
# step that starts nothing, and in the commands {ROOT} for the installation folder, {DB} for the
# database's folder, {APP} for AppDir, {LEGACY}, {SYSDBA} for the passwords and {FSS} for the
# restore's switches of a site without accented texts (see the file).
STEP_COMMANDS=$UPDATER_SOURCE_DIR/tests/data/step_commands.txt

# expected_commands OPTION WITH_FB15: the command lines of the steps the table lists for the
# option, those of Firebird 1.5 only on a site with it.
expected_commands() {
  local option=$1 fb15=$2 step options command numbers condition unknown name
  [ -f "$STEP_COMMANDS" ] || fail "no step table $STEP_COMMANDS"
  while IFS='|' read -r step options command; do
    [[ -z $step || $step == '#'* ]] && continue
    [[ $step =~ ^[0-9]+$ ]] || fail "$STEP_COMMANDS: not a step: $step|$options|$command"
    read -r numbers condition <<<"$options"
    [[ $numbers =~ ^[1-4](,[1-4])*$ && ( -z $condition || $condition == 'if Firebird_1_5' ) ]] ||
      fail "$STEP_COMMANDS: not a list of options in step $step: $options"
    unknown=$command
    for name in ROOT DB APP LEGACY SYSDBA FSS; do unknown=${unknown//\{$name\}/}; done
    [[ $unknown != *'{'* ]] || fail "$STEP_COMMANDS: unknown placeholder in step $step: $command"
    [[ ,$numbers, == *",$option,"* ]] || continue
    [[ -z $condition || $fb15 == yes ]] || continue
    [ -n "$command" ] || continue
    command=${command//\{ROOT\}/$ROOT_W}
    command=${command//\{DB\}/$DATA_W}
    command=${command//\{APP\}/$APP_W}
    command=${command//\{LEGACY\}/$LEGACY}
    command=${command//\{SYSDBA\}/$SYSDBA}
    command=${command//\{FSS\}/ -fix_fss_d ISO8859_1 -fix_fss_m ISO8859_1}  # no accented text
    printf '%s\n' "$command"
  done <"$STEP_COMMANDS"
}

# The services the run looks at, in the order the program queries them.
SERVICE_NAMES="FirebirdGuardianDefaultInstance FirebirdServerDefaultInstance
  FirebirdGuardianFirebird_2_1 FirebirdServerFirebird_2_1 FirebirdServerFirebird_3"

# site_services OPTION WITH_FB15: the services a site has before the run, all of them running.
# With Firebird 1.5, 1.5 is the default instance and 2.1 runs under its own name; without it,
# 2.1 is the default instance. Firebird 3 runs where option 1 installed it before (options 2, 3).
site_services() {
  echo FirebirdGuardianDefaultInstance FirebirdServerDefaultInstance
  [ "$2" = no ] || echo FirebirdGuardianFirebird_2_1 FirebirdServerFirebird_2_1
  case $1 in 2|3) echo FirebirdServerFirebird_3 ;; esac
}

# services_after OPTION WITH_FB15: the services after a run that ended well, all of them running:
# Firebird 3 (installed by options 1, 4); 2.1 under its own name, installed by options 2 and 4
# (steps 38, 39) or there before; the default instance, reinstalled and started with Firebird
# 1.5 (steps 59, 60) or, when it was 2.1's, started again at the end of option 1, which stopped it
# (step 49). Option 3 touches none.
services_after() {
  local option=$1 fb15=$2
  if [ "$option" = 3 ]; then site_services "$option" "$fb15"; return; fi
  echo FirebirdServerFirebird_3
  if [ "$fb15" = yes ] || [ "$option" = 1 ]; then
    echo FirebirdGuardianDefaultInstance FirebirdServerDefaultInstance
  fi
  if [ "$fb15" = yes ] || [ "$option" != 1 ]; then
    echo FirebirdGuardianFirebird_2_1 FirebirdServerFirebird_2_1
  fi
}

# restarted_services OPTION WITH_FB15: the services the steps stop and leave stopped, which the
# run starts again at the end: 2.1's default instance in option 1 without Firebird 1.5 (step 49
# stops it, no step of option 1 starts it).
restarted_services() {
  if [ "$1" = 1 ] && [ "$2" = no ]; then echo FirebirdGuardianDefaultInstance; fi
}

# The login check's command line (the script between double quotes when its path holds a blank).
login_check_command() {
  local script="$APP_W\\__conferencia.dat"
  [[ $script != *' '* ]] || script="\"$script\""
  printf '"%s\\Firebird_3_0\\isql.exe" -q -m -i %s\n' "$ROOT_W" "$script"
}
# The same logins through the 2.1 kit's isql, the client of the site's applications.
legacy_login_check_command() {
  login_check_command | sed 's/\\Firebird_3_0\\isql\.exe"/\\Firebird_2_1\\bin\\isql.exe"/'
}

# The program's looks at a database, with the isql of a kit (Firebird_2_1\bin or Firebird_3_0):
# at the 2.1 database before anything changes and before each backup (__verificacao.dat), at
# the texts that the restore on Firebird 3 converts (__textos.dat).
look_command() {  # KIT_FOLDER SCRIPT
  local script="$APP_W\\$2"
  [[ $script != *' '* ]] || script="\"$script\""
  printf '"%s\\%s\\isql.exe" -q -m -nodbtriggers -i %s\n' "$ROOT_W" "$1" "$script"
}
text_look_command() { look_command "$1" __textos.dat; }  # KIT_FOLDER
# The look at the roles' privileges, after the logins (the login check's script name).
privileges_look_command() { look_command Firebird_3_0 __conferencia.dat; }
site_look_command() { look_command 'Firebird_2_1\bin' __verificacao.dat; }

# expected_run_commands OPTION WITH_FB15: every command line of the run, in order. Options 1, 2,
# 4 query each service before step 1 (option 2 queries Firebird 3's first, in its checks before
# the run, and not again), and after the last step query each service that ran before and that
# a step stopped, and start the ones left stopped. The login check and the look at the roles'
# privileges follow the privileges script (options 2, 3, 4), or the login check comes last
# (option 1). Option 3 queries nothing.
expected_run_commands() {
  local option=$1 fb15=$2 name before steps refused
  before=" $(site_services "$option" "$fb15" | tr '\n' ' ') "
  steps=$(expected_commands "$option" "$fb15")
  [ "$option" != 2 ] || echo "sc.exe query FirebirdServerFirebird_3"
  # Options 2 and 4 look at the database before anything changes and at its connections before
  # each backup on 2.1, and at its texts after step 40's backup and after step 51's restore.
  case $option in 2|4) site_look_command ;; esac
  if [ "$option" != 3 ]; then
    for name in $SERVICE_NAMES; do
      [ "$option" = 2 ] && [ "$name" = FirebirdServerFirebird_3 ] && continue
      echo "sc.exe query $name"
    done
  fi
  # Step 38's instsvc is refused where 2.1 has its own name already (with Firebird 1.5), and the
  # program then asks whether that service is there.
  refused=no
  [[ $before != *" FirebirdGuardianFirebird_2_1 "* ]] || refused=yes
  PRIVILEGES="-i $APP_W\\__temp.dat" LOGIN=$(login_check_command) REFUSED=$refused \
  LEGACY_LOGIN=$(legacy_login_check_command) PRIVILEGES_LOOK=$(privileges_look_command) \
  LOOK21=$(text_look_command 'Firebird_2_1\bin') LOOK3=$(text_look_command Firebird_3_0) \
  SITE=$(site_look_command) awk '
    function ends(text, tail) { return substr(text, length(text) - length(tail) + 1) == tail }
    index($0, "Firebird_2_1\\bin\\gbak.exe\" -b ") { print ENVIRON["SITE"] }
    { print }
    index($0, "Firebird_2_1\\bin\\gbak.exe\" -b ") && ++backups == 2 { print ENVIRON["LOOK21"] }
    index($0, "Firebird_3_0\\gbak.exe\" -c ") { print ENVIRON["LOOK3"] }
    ends($0, ENVIRON["PRIVILEGES"]) {
      print ENVIRON["LOGIN"]; print ENVIRON["LEGACY_LOGIN"]; print ENVIRON["PRIVILEGES_LOOK"]
    }
    ENVIRON["REFUSED"] == "yes" && ends($0, "instsvc.exe\" i -s -a -g -n Firebird_2_1") {
      print "sc.exe query FirebirdGuardianFirebird_2_1"
    }
  ' <<<"$steps"
  [ "$option" != 3 ] || return 0
  for name in $SERVICE_NAMES; do
    [[ $before == *" $name "* ]] && grep -qxF "sc.exe stop $name" <<<"$steps" || continue
    echo "sc.exe query $name"
    [[ " $(restarted_services "$option" "$fb15") " != *" $name "* ]] || echo "sc.exe start $name"
  done
  [ "$option" != 1 ] || login_check_command
}

# login_script OPTION: what the login check's script holds (before its conversion to the ANSI
# code page): SYSDBA and the application's users on the database, or SYSDBA on "employee" with
# the legacy password (option 1).
login_script() {
  local database="127.0.0.1/3053:$DATA_W\\V3_BANCO.FDB"
  [ "$1" != 3 ] || database="127.0.0.1/3053:$DATA_W\\BANCO.FDB"
  printf 'SET HEADING OFF;\r\n'
  if [ "$1" = 1 ]; then login_lines 127.0.0.1/3053:employee SYSDBA "$LEGACY" ''; return; fi
  login_lines "$database" SYSDBA "$SYSDBA" ''
  login_lines "$database" VIRORODIRIVO "$ADMIN" ''
  login_lines "$database" VGSUBADMINSAUDE "$SUBADMIN" SUBADMIN
  login_lines "$database" VGUSERSAUDE "$USERPW" USERS
  login_lines "$database" SYSDBA masterkey ''   # Firebird's built-in password, to be refused
}
login_lines() {  # DATABASE USER PASSWORD ROLE
  printf "CONNECT '%s' USER '%s' PASSWORD '%s'" "$1" "$2" "$3"
  [ -z "$4" ] || printf " ROLE '%s'" "$4"
  printf ";\r\nSELECT 'CONFERENCIA %s', CURRENT_USER, CURRENT_ROLE FROM RDB\$DATABASE;\r\n" "$2"
}

# The kits live where the program looks first: C:\Program Files (x86)\Firebird in the prefix.
ROOT=$WINEPREFIX/drive_c/Program\ Files\ \(x86\)/Firebird
ROOT_W='C:\Program Files (x86)\Firebird'
# A test that fails while a copy of the program runs in the background must not leave it running:
# it would hold the machine-wide lock, and every later test's copy would refuse to start.
end_background_run() {
  if [ -n "${PID:-}" ] && kill -0 "$PID" 2>/dev/null; then
    kill -KILL "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
  fi
  # On a console, PID is script's: the program is its child.
  [ -z "${APP:-}" ] || pkill -KILL -f -- "$APP/Updater.exe" 2>/dev/null || true
}
trap 'end_background_run; rm -rf "$ROOT"' EXIT

# new_site NAME OPTION WITH_FB15: lays out a site; sets S, APP, DATA_W, APP_W.
new_site() {
  local option=$2 fb15=$3 tool service script
  S=$(new_sandbox "options-$1")
  APP=$S/Migracao
  rm -rf "$ROOT"
  mkdir -p "$APP" "$S/Dados" "$ROOT/Firebird_2_1/bin" "$S/kit"
  APP_W=$(winpath "$APP")
  DATA_W=$(winpath "$S/Dados")
  cp "$UPDATER_EXE" "$APP/"
  for tool in sc.exe IBEScript.exe ZuZudu.exe; do cp "$STANDIN" "$APP/$tool"; done
  for tool in gbak.exe isql.exe instsvc.exe; do
    cp "$STANDIN" "$ROOT/Firebird_2_1/bin/$tool"
    cp "$STANDIN" "$S/kit/$tool"
  done
  if [ "$fb15" = yes ]; then
    mkdir -p "$ROOT/Firebird_1_5/bin"
    cp "$STANDIN" "$ROOT/Firebird_1_5/bin/instsvc.exe"
  fi
  if [ "$option" = 2 ] || [ "$option" = 3 ]; then  # Firebird 3 installed before, as option 1 leaves it
    mkdir -p "$ROOT/Firebird_3_0"
    cp "$S"/kit/*.exe "$ROOT/Firebird_3_0/"
  fi
  printf 'RemoteServicePort = 3053\r\n' >"$S/kit/firebird.conf"
  (cd "$S/kit" && zip -q -r "$APP/Firebird-3.0.zip" .)
  printf 'RemoteServicePort = 3053\r\nRemoteBindAddress = 127.0.0.1\r\n' >"$APP/firebird.conf"
  printf '# aliases\r\nBANCO = ###DATABASENAME###\r\n{ SecurityDatabase = BANCO }\r\n' >"$APP/databases.conf"
  for script in ScriptAlterandoTodosDominios ScriptCriacaoDomains ScriptRemovendoIndices ScriptCriaProcedurePrivileges; do
    printf -- '-- %s\r\n' "$script" >"$APP/$script.sql"
  done
  printf '[credentials]\r\nLegacySysdbaPassword=%s\r\nSysdbaPassword=%s\r\nAppAdminPassword=%s\r\nAppSubAdminPassword=%s\r\nAppUserPassword=%s\r\n' \
    "$LEGACY" "$SYSDBA" "$ADMIN" "$SUBADMIN" "$USERPW" >"$APP/Updater.ini"
  printf 'banco' >"$S/Dados/BANCO.FDB"
  cp "$S/Dados/BANCO.FDB" "$S/original.fdb"
  mkdir "$S/services"
  for service in $(site_services "$option" "$fb15"); do printf RUNNING >"$S/services/$service"; done
  export STANDIN_SERVICES
  STANDIN_SERVICES=$(winpath "$S/services")
}

# The site's services as the stand-ins left them, "NAME STATE" a line.
services_text() {
  local f
  for f in "$S/services"/*; do [ ! -e "$f" ] || echo "$(basename "$f") $(cat "$f")"; done
}

# The run log's lines without their time stamps (the date as the system's locale writes it).
log_entries() { sed -E 's/^[0-9]{2}[./-][0-9]{2}[./-][0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} //' "$S/log.txt"; }

# in_code_page TEXT: TEXT as it comes back from the ANSI code page, in which Windows writes a
# character that the code page lacks as its best fit ("ê" becomes "e" on code page 1250).
in_code_page() { iconv -f UTF-8 -t "$ANSI_CODE_PAGE//TRANSLIT" <<<"$1" | iconv -f "$ANSI_CODE_PAGE" -t UTF-8; }

assert_logged() {  # TEXT: a whole line of the run log, time stamp aside
  log_entries >"$S/entries.txt"
  grep -qxF -- "$1" "$S/entries.txt" || fail "$S: the run log lacks: $1"
}

# typed LINE...: what the technician types, one answer a line.
typed() { printf '%s\n' "$@" >"$S/input.txt"; }

# run_updater_on_stdin [ARGS...]: runs the program from its own folder with the caller's
# standard input.
run_updater_on_stdin() {
  start_journal "$S/journal"
  set +e
  (cd "$APP" && wine "$APP/Updater.exe" "$@" >"$S/console.raw" 2>"$S/stderr.txt")
  RUN_STATUS=$?
  set -e
  iconv -f "$ANSI_CODE_PAGE" -t UTF-8 <"$S/console.raw" | sed 's/\r$//' >"$S/console.txt"
  take_log_lines "$S/console.txt"
  run_log_text "$APP" >"$S/log.txt"
}

# run_updater [ARGS...]: runs the program from its own folder with the typed answers.
run_updater() { run_updater_on_stdin "$@" <"$S/input.txt"; }

# check_commands EXPECTED_FILE: the command lines the stand-ins recorded are exactly these.
check_commands() {
  journal_text "$S/journal" | sed -n 's/^cmd: //p' >"$S/commands.txt"
  if ! diff -q "$1" "$S/commands.txt" >/dev/null; then
    echo "--- the run log, for the child processes' own output:" >&2
    cat "$S/log.txt" >&2
    assert_same "$1" "$S/commands.txt"
  fi
}

# check_login_script OPTION: the script isql read for the login check held the logins, in the
# ANSI code page, and is gone.
check_login_script() {
  local script="$APP_W\\__conferencia.dat"
  login_script "$1" | iconv -f UTF-8 -t "$ANSI_CODE_PAGE" >"$S/expected-login.dat"
  # The first check's script; the 2.1 client's check reads the same. (sed reads to the end: head
  # would leave the journal's readers writing to a closed pipe.)
  journal_text "$S/journal" | grep -A1 -xF "file: $script" | sed -n 's/^hex: //p' | sed -n 1p |
    xxd -r -p >"$S/login.dat"
  cmp -s "$S/expected-login.dat" "$S/login.dat" ||
    { diff <(cat -A "$S/expected-login.dat") <(cat -A "$S/login.dat") >&2; fail "$S: the login check's script"; }
  [ ! -e "$APP/__conferencia.dat" ] || fail "$S: the login check's script left behind"
}

# No script that holds a password is left, and no password reached the console or the run log.
check_secrets() {
  local leftover pw
  for leftover in __temp.dat __temp1.dat __conferencia.dat Comando_metadata_original.sql \
    Comando_metadata_modificado.sql; do
    [ ! -e "$APP/$leftover" ] || fail "$S: $leftover left behind"
  done
  for pw in $LEGACY $SYSDBA $ADMIN $SUBADMIN $USERPW; do
    assert_not_contains "$S/console.txt" "$pw"
    assert_not_contains "$S/log.txt" "$pw"
  done
}

check_run() {  # OPTION WITH_FB15: a run on a healthy site, ended well
  local option=$1 fb15=$2 proof steps_sc
  [ "$RUN_STATUS" -eq 0 ] || { tail -5 "$S/console.txt" >&2; fail "$S: exit status $RUN_STATUS"; }
  [ "$(tail -n 1 "$S/console.txt")" = "$CLOSING" ] || { tail -5 "$S/console.txt" >&2; fail "$S: no closing line"; }
  expected_run_commands "$option" "$fb15" >"$S/expected-commands.txt"
  check_commands "$S/expected-commands.txt"
  check_login_script "$option"
  check_secrets
  # The queries, the restarts and the login check write to the run log only: the console shows
  # the output of the step table's sc runs alone, the run log that of every sc run.
  steps_sc=$(expected_commands "$option" "$fb15" | grep -c '^sc\.exe ' || true)
  [ "$(grep -c '^sc\.exe: stand-in tool' "$S/console.txt")" = "$steps_sc" ] ||
    fail "$S: the console shows the output of sc runs that are not steps"
  [ "$(grep -c 'sc\.exe: stand-in tool' "$S/log.txt")" = "$(grep -c '^sc\.exe ' "$S/expected-commands.txt")" ] ||
    fail "$S: the run log lacks the output of some sc runs"
  assert_not_contains "$S/console.txt" "CONFERENCIA"
  proof="Conferência: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE (SUBADMIN) e VGUSERSAUDE (USERS) entram no banco pela porta 3053."
  [ "$option" != 1 ] || proof="Conferência: o Firebird 3 responde na porta 3053 e o SYSDBA entra."
  assert_logged "$(in_code_page "$proof")"
  assert_not_contains "$S/log.txt" "Aviso:"
  assert_not_contains "$S/console.txt" "aviso(s)"
  services_after "$option" "$fb15" | tr ' ' '\n' | sort | sed 's/$/ RUNNING/' >"$S/expected-services.txt"
  services_text >"$S/services.txt"
  assert_same "$S/expected-services.txt" "$S/services.txt"
  assert_contains "$S/log.txt" "$CLOSING"
  check_summary "$option"
}

# check_summary OPTION: the summary before the closing line says what the run log's entries
# proved, on the console and in the log, and names the run log, which is there.
check_summary() {
  local option=$1 counts texts expected=() line
  log_entries >"$S/entries.txt"
  expected+=("Resumo da execução (hh:mm:ss):")
  if [ "$option" = 2 ] || [ "$option" = 4 ]; then
    # Step 51's reconciliation is the entry right before the texts' comparison.
    counts=$(grep -E '^[0-9]{2}[./-][0-9]{2}[./-][0-9]{4} ' "$S/log.txt" | cut -d' ' -f3- |
      grep -B1 -E '^Confer[^:]*: [0-9]+ textos dos metadados, ' | head -n 1 || true)
    case $counts in
      "Confer"*": a sa"*"da do gbak n"*"o lista tabelas.")
        expected+=(" - dados: o gbak não listou as tabelas; conferido o seu código de saída;") ;;
      "Confer"*": "*" tabelas, "*)
        read -r t r i < <(sed -E 's/^Confer[^:]*: ([0-9]+) tabelas, ([0-9]+) registros e ([0-9]+) .*$/\1 \2 \3/' <<<"$counts")
        expected+=(" - dados conferidos: $t tabelas, $r registros e $i índices iguais no backup e no restore na versão 3;") ;;
      *) fail "$S: no reconciliation before the texts' comparison: $counts" ;;
    esac
    texts=$(sed -nE 's/^Confer[^:]*: ([0-9]+) textos dos metadados, ([0-9]+) valores de [0-9]+ colunas UNICODE_FSS e ([0-9]+) geradores iguais no Firebird 2\.1 e no Firebird 3\.$/\1 \2 \3/p' "$S/entries.txt")
    [ -n "$texts" ] || fail "$S: the run log has no comparison of the texts"
    read -r m v g <<<"$texts"
    expected+=(" - textos conferidos: $m textos dos metadados, $v valores UNICODE_FSS e $g geradores iguais;")
  fi
  if [ "$option" != 1 ]; then
    expected+=(" - acessos conferidos: SYSDBA, VIRORODIRIVO, VGSUBADMINSAUDE e VGUSERSAUDE entram pela porta 3053;")
    expected+=(" - o cliente do Firebird 2.1 também entra pela porta 3053;")
  fi
  [ "$option" != 2 ] && [ "$option" != 4 ] ||
    expected+=(" - banco de dados na versão 3: \"$DATA_W\\V3_BANCO.FDB\";")
  [ "$option" != 1 ] || expected+=(" - o Firebird 3 responde na porta 3053 e o SYSDBA entra;")
  for line in "${expected[@]}"; do in_code_page "$line"; done >"$S/expected-summary.txt"
  grep -A "$((${#expected[@]} - 1))" '^Resumo da execu' "$S/console.txt" |
    sed -E 's/^(Resumo da execu.*\()[0-9:]{8}\):$/\1hh:mm:ss):/' >"$S/summary.txt"
  assert_same "$S/expected-summary.txt" "$S/summary.txt"
  for line in "${expected[@]:1}"; do assert_logged "$(in_code_page "$line")"; done
  grep -qE '^ - log desta execu.*\\Updater-[0-9]{8}-[0-9]{6}\.log\.$' "$S/console.txt.logs" ||
    fail "$S: the summary does not name the run log"
}

assert_files() {  # FOLDER NAME...: exactly these files (journal and inputs aside)
  local folder=$1; shift
  ls "$folder" | sort >"$S/files.txt"
  printf '%s\n' "$@" | sort >"$S/expected-files.txt"
  assert_same "$S/expected-files.txt" "$S/files.txt"
}

# --- Runs in the background, for what happens while they go on -------------------------------

# wait_for_record TEXT: waits until a record of the stand-ins' journal holds TEXT.
wait_for_record() {
  local tries
  for tries in $(seq 600); do
    if journal_text "$S/journal" | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "$S: no tool ran with: $1"
}

# Starts Updater.exe in the background, redirected, as run_updater does; sets PID.
start_updater() {
  start_journal "$S/journal"
  (cd "$APP" && exec wine "$APP/Updater.exe" "$@" <"$S/input.txt" >"$S/console.raw" 2>"$S/stderr.txt") &
  PID=$!
}

# Starts Updater.exe on a pseudo-terminal, its console, in the background; sets PID and opens
# file descriptor 3 for the keys the technician types.
start_updater_on_console() {
  start_journal "$S/journal"
  mkfifo "$S/keys"
  # "exec": script runs the command with $SHELL, or /bin/sh when unset, and a shell left
  # waiting between the terminal and Wine would take the Ctrl+C itself. From the start the
  # terminal passes each key on as typed, ENTER as a carriage return, without echo, as under
  # Wine's console: keys typed before Wine has set the terminal would otherwise reach the
  # console as a line feed, not the ENTER it waits for. Ctrl+C still interrupts.
  (cd "$APP" && exec script -qfec "stty -icanon -icrnl -echo; exec wine '$APP/Updater.exe' $*" /dev/null \
     <"$S/keys" >"$S/console.pty" 2>"$S/stderr.txt") &
  PID=$!
  exec 3>"$S/keys"
}

# wait_for_console TEXT: waits until the pseudo-terminal has shown TEXT (ASCII), so that what is
# typed next reaches the console when the program reads it.
# start_on_terminal COMMAND: runs the shell command line COMMAND from the program folder on a
# pseudo-terminal, which gives the program a console under Wine, in the background; the keys go
# in through file descriptor 3, and what the terminal shows to $S/console.pty. From the start the
# terminal passes each key on as typed, ENTER as a carriage return, without echo, as under Wine's
# console: keys typed before Wine has set the terminal would otherwise reach the console as a
# line feed, not the ENTER it waits for. Sets PID.
start_on_terminal() {
  start_journal "$S/journal"
  mkfifo "$S/keys"
  (cd "$APP" && exec script -qfec "stty -icanon -icrnl -echo; $1" \
     /dev/null <"$S/keys" >"$S/console.pty" 2>"$S/stderr.txt") &
  PID=$!
  exec 3>"$S/keys"
}

wait_for_console() {
  local tries
  for tries in $(seq 600); do
    if grep -qF -- "$1" "$S/console.pty" 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  fail "$S: the console never showed: $1"
}

# The process ids of this site's stand-in tools that are still alive (found by the journal
# folder in their environment: their command lines need not name the site; the program, which
# has it too, aside).
stand_ins_alive() {
  local journal f pid
  journal="STANDIN_JOURNAL=$(winpath "$S/journal")"
  for f in /proc/[0-9]*/environ; do
    pid=${f#/proc/}; pid=${pid%/environ}
    { tr '\0' '\n' <"$f"; } 2>/dev/null | grep -qxF -- "$journal" || continue
    grep -qaF '.exe' "/proc/$pid/cmdline" 2>/dev/null || continue
    grep -qaiE 'conhost|Updater\.exe' "/proc/$pid/cmdline" 2>/dev/null && continue
    echo "$pid"
  done
}

# expect_failure_end LINE...: the console ends with the failure report's LINEs, a blank line and
# the closing prompt, each report line in the run log too, and nothing says the database is ready.
expect_failure_end() {
  local line
  printf '%s\n' "$@" "" "Pressione <ENTER> para fechar." >"$S/expected-end.txt"
  tail -n "$(wc -l <"$S/expected-end.txt")" "$S/console.txt" >"$S/end.txt"
  assert_same "$S/expected-end.txt" "$S/end.txt"
  for line in "$@"; do assert_logged "$line"; done
  assert_not_contains "$S/console.txt" "$CLOSING"
  assert_not_contains "$S/console.txt" "Um arquivo de banco de dados atualizado"
}

# kill_run: ends the program started in the background outright, as the task manager would (no
# handler runs), waits for its tools to go, and fails when one outlives it.
kill_run() {
  local tries
  kill -KILL "$PID"
  for tries in $(seq 100); do
    [ -n "$(stand_ins_alive)" ] || break
    sleep 0.1
  done
  finish
  [ -z "$(stand_ins_alive)" ] || fail "killed run: its tool outlived it"
}

finish() {  # waits for the program; sets RUN_STATUS
  set +e
  wait "$PID"
  RUN_STATUS=$?
  set -e
  # Closes the keys' pipe, if open. (A redirection on "exec" alone would stay on the shell:
  # never send stderr anywhere here.)
  exec 3>&-
}

# Starts Updater.exe in the background, redirected as start_updater does, its standard input a
# pipe that stays open: the typed answers go in at once, whatever the technician types later
# (the ENTER at the end) through file descriptor 3. Sets PID.
start_updater_on_pipe() {
  start_journal "$S/journal"
  rm -f "$S/keys"
  mkfifo "$S/keys"
  (cd "$APP" && exec wine "$APP/Updater.exe" "$@" <"$S/keys" >"$S/console.raw" 2>"$S/stderr.txt") &
  PID=$!
  exec 3>"$S/keys"
  cat "$S/input.txt" >&3
}

# wait_for_output TEXT: waits until the redirected console of the program started in the
# background has shown TEXT (ASCII).
wait_for_output() {
  local tries ended=no
  for tries in $(seq 600); do
    kill -0 "$PID" 2>/dev/null || ended=yes
    if grep -qF -- "$1" "$S/console.raw" 2>/dev/null; then return 0; fi
    [ "$ended" = no ] || { tail -n 5 "$S/console.raw" >&2; fail "$S: the program ended without showing: $1"; }
    sleep 0.1
  done
  fail "$S: the console never showed: $1"
}

# The redirected console so far, decoded, in $S/console.txt.
decode_console() {
  iconv -f "$ANSI_CODE_PAGE" -t UTF-8 <"$S/console.raw" | sed 's/\r$//' >"$S/console.txt"
  take_log_lines "$S/console.txt"
}

# close_when_asked LABEL: a run started by start_updater_on_pipe has failed. Waits for its
# closing prompt, checks that it waits there for ENTER with no tool of the run left, types ENTER
# and waits for the end; sets RUN_STATUS, $S/console.txt and $S/log.txt.
close_when_asked() {
  wait_for_output "Pressione <ENTER> para fechar."
  sleep 1
  kill -0 "$PID" 2>/dev/null || fail "$1: the program did not wait for ENTER"
  [ -z "$(stand_ins_alive)" ] || fail "$1: a tool of the run is still there: $(stand_ins_alive)"
  printf '\n' >&3
  finish
  decode_console
  run_log_text "$APP" >"$S/log.txt"
}

# tools_after TEXT: the tools (file names) that ran after the last run whose command line holds
# TEXT, in order; fails when no run holds it.
tools_after() {
  journal_text "$S/journal" | TEXT=$1 awk '
    /^exe: / { exe = substr($0, 6) }
    /^cmd: / && index($0, ENVIRON["TEXT"]) { found = 1; n = 0; next }
    /^cmd: / && found { list[++n] = exe }
    END { if (!found) exit 1; for (i = 1; i <= n; i++) print list[i] }' ||
    fail "$S: no tool ran with: $1"
}

# --- A site given back after a run that failed or was interrupted -------------------------

# What a run that changes the machine keeps beside the program until it ends well.
RECOVERY_FILES="Updater-recuperacao.dat Updater-recuperacao-inicio.dat Updater-recuperacao-databases.conf Updater-recuperacao.dat.novo"

# The report's last line when options 2 and 4 give the site back (2.1 ran before the run).
given_back_line() {
  echo "O banco de dados original está de volta em $DATA_W\\BANCO.FDB. O Firebird 2.1 está em execução."
}

# The time (seconds since 1970) of the first stand-in run whose record holds TEXT.
record_time() {
  local f
  for f in "$S/journal"/*.txt; do
    if grep -qF -- "$1" "$f"; then stat -c %Y "$f"; return 0; fi
  done
  fail "$S: no tool ran with: $1"
}

# check_given_back LABEL NAME...: the database's folder holds the original database, its own
# bytes at its own path, and the files NAME... that the run made, each kept as
# FALHA_<ddmmyyyy-hhnnss>_NAME with the run's start (after the site was laid out, not later than
# the run's first backup); the restored copy among them is the restore's. The journal is gone.
check_given_back() {
  local label=$1 stamp stamps name started seconds; shift
  for name in $RECOVERY_FILES; do [ ! -e "$APP/$name" ] || fail "$label: $name left behind"; done
  cmp -s "$S/original.fdb" "$S/Dados/BANCO.FDB" || fail "$label: BANCO.FDB is not the original database"
  if [ $# -eq 0 ]; then assert_files "$S/Dados" BANCO.FDB; return; fi
  stamps=$(ls "$S/Dados" | sed -n 's/^FALHA_\([0-9]\{8\}-[0-9]\{6\}\)_.*$/\1/p' | sort -u)
  [ "$(grep -c . <<<"$stamps")" -eq 1 ] || fail "$label: FALHA_ files of one run expected, stamps: $stamps"
  stamp=$stamps
  assert_files "$S/Dados" BANCO.FDB $(for name; do echo "FALHA_${stamp}_$name"; done)
  started=${stamp:4:4}-${stamp:2:2}-${stamp:0:2}\ ${stamp:9:2}:${stamp:11:2}:${stamp:13:2}
  seconds=$(date -d "$started" +%s) || fail "$label: FALHA_ stamp $stamp is not a time"
  [ "$seconds" -ge "$(stat -c %Y "$S/original.fdb")" ] && [ "$seconds" -le "$(record_time ' -b -g -v ')" ] ||
    fail "$label: FALHA_ stamp $stamp is not the run's start"
  if [ -e "$S/Dados/FALHA_${stamp}_BANCO.FDB" ]; then
    cmp -s <(printf 'stand-in gbak database\r\n') "$S/Dados/FALHA_${stamp}_BANCO.FDB" ||
      fail "$label: FALHA_${stamp}_BANCO.FDB is not the restored copy"
  fi
}

# expect_services LABEL "NAME STATE"...: the site's services are exactly these.
expect_services() {
  local label=$1; shift
  printf '%s\n' "$@" | sort >"$S/expected-services.txt"
  services_text | sort >"$S/services.txt"
  diff -u "$S/expected-services.txt" "$S/services.txt" >&2 || fail "$label: the services"
}
