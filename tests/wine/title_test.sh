#!/usr/bin/env bash
# The console window's title while Updater.exe runs (stand-in tools; see site_lib.sh). The
# program runs on a pseudo-terminal, which gives it a console under Wine; each stand-in records
# the title it reads with GetConsoleTitleW while it runs. At the end the window has its previous
# title back (Wine's console shows titles on the terminal as "ESC ] 0 ; title BEL"). Without a
# console, as in every other site test, the program runs as it always did.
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
journal_text "$S/journal" | sed -n 's/^title: //p' >"$S/titles.txt"
sed -E 's/ - [0-9]{2}:[0-9]{2}:[0-9]{2}$/ - hh:mm:ss/' "$S/titles.txt" >"$S/titles-untimed.txt"
{
  echo "Updater 1.0.0.0 - passo 3 de 4 - ****** PROCESSANDO ****** - hh:mm:ss"  # SYSDBA script
  echo "Updater 1.0.0.0 - passo 4 de 4 - ****** PROCESSANDO ****** - hh:mm:ss"  # procedures script
  echo "Updater 1.0.0.0 - passo 4 de 4 - ****** PROCESSANDO ****** - hh:mm:ss"  # privileges script
  echo "Updater 1.0.0.0 - passo 4 de 4 - ****** PROCESSANDO ****** - hh:mm:ss"  # login check
  echo "Updater 1.0.0.0 - passo 4 de 4 - ****** PROCESSANDO ****** - hh:mm:ss"  # the 2.1 client's
} >"$S/expected-titles.txt"
assert_same "$S/expected-titles.txt" "$S/titles-untimed.txt"

# The titles the terminal was given: the console's own, the run's, and the console's again.
grep -ao $'\e\\]0;[^\a]*\a' "$S/console.pty" | tr -d '\a' | sed 's/^\x1b\]0;//' >"$S/shown.txt" || true
[ "$(sed -n 1p "$S/shown.txt")" = "$BEFORE" ] || { cat "$S/shown.txt" >&2; fail "title: cmd did not set the title"; }
[ "$(tail -n 1 "$S/shown.txt")" = "$BEFORE" ] ||
  fail "title: the window did not get its previous title back: $(tail -n 1 "$S/shown.txt")"
echo "title: each tool saw where the run stood; the window has its title back"
