#!/usr/bin/env bash
# A tool that asks on the console (stand-in tools; see site_lib.sh): the program runs on a
# pseudo-terminal, which gives it a console under Wine, and step 19's gbak asks for the next
# volume on CONIN$ and CONOUT$, as gbak does when a backup ends early. The tool has no console to
# ask on: it fails at once, and the run stops at that step and gives the site back, with no key
# typed after the answers (the ENTER at the end closes the window).
source "$(dirname "$0")/site_lib.sh"

new_site console-question 2 no
export STANDIN_ASK_GBAK="-c -v -user"
start_on_terminal "wine '$APP/Updater.exe' '$DATA_W\\BANCO.FDB'"
wait_for_console "Digite uma das op"
printf '2\r' >&3
wait_for_console "Para continuar pressione <ENTER>"
printf '\r' >&3
wait_for_console "Pressione <ENTER> para fechar."
printf '\r' >&3
finish
unset STANDIN_ASK_GBAK
[ "$RUN_STATUS" -eq 1 ] || fail "console question: exit status $RUN_STATUS, expected 1"
tr -d '\r' <"$S/console.pty" >"$S/console.txt"
assert_not_contains "$S/console.txt" "Press return to reopen that file"
# The terminal folds long lines: look for the report's beginnings.
grep -qF "Exception: Efetuando restore falhou: o gbak terminou com o código 1." "$S/console.txt" ||
  fail "console question: the run did not stop at the restore"
grep -qF "O banco de dados original está de volta em" "$S/console.txt" ||
  fail "console question: the report does not say the site was given back"
journal_text "$S/journal" | grep -A3 -F -- '-c -v -user' | grep -qx 'exit: 1' ||
  fail "console question: gbak did not fail at once"
check_given_back "console question" BANCO.FDB VG_BACKUP_FILE.FBK
echo "console question: the tool failed at once and the site was given back"
