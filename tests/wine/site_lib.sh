# A sandbox site for whole runs of Updater.exe: sourced by tests/wine/option*_test.sh.
#
# Updater.exe from the menu to the closing line, for each of the four options, on a sandbox
# site whose outside tools are recording stand-ins (stand_in_tool.exe copied as sc.exe,
# IBEScript.exe, ZuZudu.exe beside the program, gbak.exe, isql.exe, instsvc.exe in the kits and
# in the Firebird 3 package). The stand-ins leave the files that the run's checks look for.
# Checked: the console's last lines and the exit status, the command lines in the order of the
# step table, the files left in the database's folder and in the program folder, the installed
# firebird.conf and databases.conf, no temporary script left, no password shown or logged.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

STANDIN=$TEST_PROGRAMS/stand_in_tool.exe
LEGACY=masterkey1
SYSDBA=5f4dcc3b5aa765d61d8327deb882cf99aaaa0001
ADMIN=0123456789abcdef0123456789abcdef0000aaaa
SUBADMIN=0123456789abcdef0123456789abcdef0000bbbb
USERPW=0123456789abcdef0123456789abcdef0000cccc
CLOSING="******* PROCESSO FINALIZADO, PRESSIONE <ENTER> PARA FECHAR. *******"

# The child command lines of each step, shared with the unit tests and the end-to-end replay:
# one "STEP|command" a line, with {ROOT} for the installation folder, {DB} for the database's
# folder, {APP} for AppDir and {LEGACY}, {SYSDBA} for the passwords (see the file).
STEP_COMMANDS=$UPDATER_SOURCE_DIR/tests/data/step_commands.txt

# steps_of OPTION: the step numbers the option runs.
steps_of() {
  case $1 in
    1) echo "1 2 3 4 5 6 9 10 37 41 42 43 44 45 46 47 48 49 50 52 56 57 58 59 60" ;;
    2) seq 1 6; echo 9; seq 10 40; seq 45 60 ;;
    3) echo "1 2 7 8" ;;
    4) seq 1 6; seq 9 60 ;;
  esac
}

# expected_commands OPTION WITH_FB15: the command lines of the step table for the option.
expected_commands() {
  local option=$1 fb15=$2 steps step command unknown name
  steps=" $(steps_of "$option" | tr '\n' ' ') "
  [ -f "$STEP_COMMANDS" ] || fail "no step table $STEP_COMMANDS"
  while IFS='|' read -r step command; do
    [[ -z $step || $step == '#'* ]] && continue
    [[ $step =~ ^[0-9]+$ ]] || fail "$STEP_COMMANDS: not a step: $step|$command"
    unknown=$command
    for name in ROOT DB APP LEGACY SYSDBA; do unknown=${unknown//\{$name\}/}; done
    [[ $unknown != *'{'* ]] || fail "$STEP_COMMANDS: unknown placeholder in step $step: $command"
    [[ $steps == *" $step "* ]] || continue
    if [ "$fb15" = no ] && { [ "$step" -le 6 ] || [ "$step" -ge 58 ]; }; then continue; fi
    command=${command//\{ROOT\}/$ROOT_W}
    command=${command//\{DB\}/$DATA_W}
    command=${command//\{APP\}/$APP_W}
    command=${command//\{LEGACY\}/$LEGACY}
    command=${command//\{SYSDBA\}/$SYSDBA}
    printf '%s\n' "$command"
  done <"$STEP_COMMANDS"
}

# The kits live where the program looks first: C:\Program Files (x86)\Firebird in the prefix.
ROOT=$WINEPREFIX/drive_c/Program\ Files\ \(x86\)/Firebird
ROOT_W='C:\Program Files (x86)\Firebird'
trap 'rm -rf "$ROOT"' EXIT

# new_site NAME OPTION WITH_FB15: lays out a site; sets S, APP, DATA_W, APP_W.
new_site() {
  local option=$2 fb15=$3 tool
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
  run_log_text "$APP" >"$S/log.txt"
}

# run_updater [ARGS...]: runs the program from its own folder with the typed answers.
run_updater() { run_updater_on_stdin "$@" <"$S/input.txt"; }

check_run() {  # OPTION WITH_FB15
  local option=$1 fb15=$2 pw
  [ "$RUN_STATUS" -eq 0 ] || { tail -5 "$S/console.txt" >&2; fail "$S: exit status $RUN_STATUS"; }
  [ "$(tail -n 1 "$S/console.txt")" = "$CLOSING" ] || { tail -5 "$S/console.txt" >&2; fail "$S: no closing line"; }
  journal_text "$S/journal" | sed -n 's/^cmd: //p' >"$S/commands.txt"
  expected_commands "$option" "$fb15" >"$S/expected-commands.txt"
  if ! diff -q "$S/expected-commands.txt" "$S/commands.txt" >/dev/null; then
    echo "--- the run log, for the child processes' own output:" >&2
    cat "$S/log.txt" >&2
    assert_same "$S/expected-commands.txt" "$S/commands.txt"
  fi
  for leftover in __temp.dat __temp1.dat Comando_metadata_original.sql Comando_metadata_modificado.sql; do
    [ ! -e "$APP/$leftover" ] || fail "$S: $leftover left behind"
  done
  for pw in $LEGACY $SYSDBA $ADMIN $SUBADMIN $USERPW; do
    assert_not_contains "$S/console.txt" "$pw"
    assert_not_contains "$S/log.txt" "$pw"
  done
  assert_contains "$S/log.txt" "$CLOSING"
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
  # waiting between the terminal and Wine would take the Ctrl+C itself.
  (cd "$APP" && exec script -qfec "exec wine '$APP/Updater.exe' $*" /dev/null \
     <"$S/keys" >"$S/console.pty" 2>"$S/stderr.txt") &
  PID=$!
  exec 3>"$S/keys"
}

# wait_for_console TEXT: waits until the pseudo-terminal has shown TEXT (ASCII), so that what is
# typed next reaches the console when the program reads it.
wait_for_console() {
  local tries
  for tries in $(seq 600); do
    if grep -qF -- "$1" "$S/console.pty" 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  fail "$S: the console never showed: $1"
}

# The process ids of this site's stand-in tools that are still alive (found by the journal
# folder in their environment: their command lines need not name the site).
stand_ins_alive() {
  local journal f pid
  journal="STANDIN_JOURNAL=$(winpath "$S/journal")"
  for f in /proc/[0-9]*/environ; do
    pid=${f#/proc/}; pid=${pid%/environ}
    { tr '\0' '\n' <"$f"; } 2>/dev/null | grep -qxF -- "$journal" || continue
    grep -qaF '.exe' "/proc/$pid/cmdline" 2>/dev/null || continue
    grep -qaiF 'conhost' "/proc/$pid/cmdline" 2>/dev/null && continue
    echo "$pid"
  done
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
