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
# console (no path here holds a blank).
start_on_terminal "wine cmd /c \"title $BEFORE& $APP_W\\Updater.exe $DATA_W\\BANCO.FDB\""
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
  echo "Updater 1.0.0.0 - passo 3 de 4 - ****** PROCESSANDO ****** - hh:mm:ss"
  # The security procedures' headings, and the login checks' own text while they run.
  echo "Updater 1.0.0.0 - passo 3 de 4 - Criando usuário SuperAdmin - hh:mm:ss"
  echo "Updater 1.0.0.0 - passo 4 de 4 - Criando usuário SuperAdmin - hh:mm:ss"
  echo "Updater 1.0.0.0 - passo 4 de 4 - Criando a procedure responsável por setar os privilegios - hh:mm:ss"
  echo "Updater 1.0.0.0 - passo 4 de 4 - Criando regras, usuários, atribuindo permissões - hh:mm:ss"
  echo "Updater 1.0.0.0 - passo 4 de 4 - Conferindo os acessos - hh:mm:ss"
  echo "Updater 1.0.0.0 - passo 4 de 4 - Criando regras, usuários, atribuindo permissões - hh:mm:ss"
  echo "$BEFORE"
} >"$S/expected-titles.txt"
assert_same "$S/expected-titles.txt" "$S/shown.txt"
echo "title: the window showed where the run stood and has its title back"

# A tool that works six seconds in silence: the title's clock goes on once a second all the same.
# The terminal's titles are timed as they arrive; no two of the steps' are more than 2 s apart.
new_site title-silent 3 no
export STANDIN_SILENT_ISQL=__temp1.dat
start_on_terminal "wine cmd /c \"$APP_W\\Updater.exe $DATA_W\\BANCO.FDB\""
wait_for_console "Digite uma das op"
printf '3\r' >&3
wait_for_console "Para continuar pressione <ENTER>"
printf '\r' >&3
# Each title the terminal got, with the time it was first seen (every tenth of a second).
seen=0
: >"$S/timed.txt"
until grep -qF "PARA FECHAR" "$S/console.pty" 2>/dev/null; do
  now=$(date +%s.%N)
  grep -ao $'\e\\]0;[^\a]*\a' "$S/console.pty" | tr -d '\a' | sed 's/^\x1b\]0;//' >"$S/titles-now.txt" || true
  count=$(wc -l <"$S/titles-now.txt")
  if [ "$count" -gt "$seen" ]; then
    tail -n "+$((seen + 1))" "$S/titles-now.txt" | sed "s/^/$now /" >>"$S/timed.txt"
    seen=$count
  fi
  sleep 0.1
done
printf '\r' >&3
finish
unset STANDIN_SILENT_ISQL
[ "$RUN_STATUS" -eq 0 ] || fail "title-silent: exit status $RUN_STATUS"
grep -F ' - passo ' "$S/timed.txt" >"$S/steps-timed.txt" || true
[ "$(wc -l <"$S/steps-timed.txt")" -ge 6 ] || { cat "$S/timed.txt" >&2; fail "title-silent: too few titles"; }
awk '{ if (NR > 1 && $1 - last > 2.0) { printf "%.1f s between titles before: %s\n", $1 - last, $0; bad = 1 } last = $1 }
     END { exit bad }' "$S/steps-timed.txt" >&2 || fail "title-silent: the title stood still"
echo "title: the clock moved while a tool was silent"
