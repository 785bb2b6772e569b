#!/usr/bin/env bash
# The console window's title while Updater.exe runs (stand-in tools; see site_lib.sh). The
# program runs on a pseudo-terminal, which gives it a console under Wine; Wine's console shows
# each title it is given on the terminal as "ESC ] 0 ; title BEL". The tools have no console of
# their own to read it from. The window shows each step in turn and at the end has its previous
# title back. Without a console, as in every other site test, the program runs as it always did.
source "$(dirname "$0")/site_lib.sh"

BEFORE="Antes do Updater"

new_site title 3 no
# The console's own title comes first, set by cmd's TITLE; cmd then starts the program in the same
# console (no path here holds a blank). From the start the terminal passes each key on as
# typed, ENTER as a carriage return, without echo, as under Wine's console: keys typed before
# Wine has set the terminal would otherwise reach the console as a line feed, not the ENTER it
# waits for.
start_journal "$S/journal"
mkfifo "$S/keys"
(cd "$APP" && exec script -qfec "stty -icanon -icrnl -echo; wine cmd /c \"title $BEFORE& $APP_W\\Updater.exe $DATA_W\\BANCO.FDB\"" \
   /dev/null <"$S/keys" >"$S/console.pty" 2>"$S/stderr.txt") &
PID=$!
exec 3>"$S/keys"
wait_for_console "Digite uma das op"
printf '3\r' >&3
wait_for_console "Para continuar pressione <ENTER>"
printf '\r' >&3
wait_for_console "PARA FECHAR"
printf '\r' >&3
finish
[ "$RUN_STATUS" -eq 0 ] || fail "title: exit status $RUN_STATUS"
# The titles the terminal was given, each change once: the console's own, the run's, and the
# console's again.
grep -ao $'\e\\]0;[^\a]*\a' "$S/console.pty" | tr -d '\a' | sed 's/^\x1b\]0;//' |
  sed -E 's/ - [0-9]{2}:[0-9]{2}:[0-9]{2}$/ - hh:mm:ss/' | uniq >"$S/shown.txt" || true
{
  echo "$BEFORE"
  echo "Updater 1.0.0.0 - passo 1 de 4 - hh:mm:ss"
  echo "Updater 1.0.0.0 - passo 2 de 4 - ****** PROCESSANDO ****** - hh:mm:ss"
  echo "Updater 1.0.0.0 - passo 3 de 4 - ****** PROCESSANDO ****** - hh:mm:ss"  # SYSDBA script
  echo "Updater 1.0.0.0 - passo 4 de 4 - ****** PROCESSANDO ****** - hh:mm:ss"  # the privileges
  echo "$BEFORE"
} >"$S/expected-titles.txt"
assert_same "$S/expected-titles.txt" "$S/shown.txt"
echo "title: the window showed where the run stood and has its title back"
