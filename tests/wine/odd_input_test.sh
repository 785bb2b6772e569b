#!/usr/bin/env bash
# Updater.exe, option 3, given odd input (stand-in tools; see site_lib.sh): database paths typed
# or passed with a NUL, another control character or forward slashes, and Updater.ini saved in
# UTF-16, written in mixed case, or holding an overlong value. A path that is refused ends the run
# before any tool starts; a path with slashes reaches the tools with backslashes.
source "$(dirname "$0")/site_lib.sh"

MISSING="Exception: Arquivo do banco de dados inexistente!"
overlong=$(printf 'a%.0s' {1..65})

# One case a line: LABEL|HOW|WHAT|INI|EXPECTED
#   HOW: typed (the database path is typed at the prompt) or argument (first argument)
#   WHAT: what follows the database's Windows folder, in printf's notation; when it begins with
#         "/", the folder too is written with forward slashes
#   INI: plain, utf16 (UTF-16LE with its mark, section and keys in other letter case) or
#        overlong (SysdbaPassword of 65 characters)
#   EXPECTED: ok (runs as the step table says) or the console's failure line
CASES='NUL typed|typed|\\BANCO.FDB\0 -i x|plain|'$MISSING'
escape typed|typed|\\BANCO.FDB\033|plain|'$MISSING'
control character passed|argument|\\BAN\001CO.FDB|plain|'$MISSING'
slashes typed|typed|/BANCO|plain|ok
slashes passed|argument|/BANCO.FDB|plain|ok
UTF-16 and mixed case|argument|\\BANCO.FDB|utf16|ok
overlong value|argument|\\BANCO.FDB|overlong|Exception: Configuração SysdbaPassword ausente ou inválida em {APP}\Updater.ini (seção [credentials]): use somente letras e dígitos.'

while IFS='|' read -r label how what ini expected; do
  new_site odd-input 3 no
  folder=$DATA_W
  [ "${what:0:1}" != / ] || folder=${DATA_W//\\//}
  case $ini in
    utf16)
      { printf '\xff\xfe'
        printf '[Credentials]\r\nsysdbapassword=%s\r\nAPPADMINPASSWORD=%s\r\nappSubAdminPassword=%s\r\nAppUserPassword=%s\r\n' \
          "$SYSDBA" "$ADMIN" "$SUBADMIN" "$USERPW" | iconv -f UTF-8 -t UTF-16LE
      } >"$APP/Updater.ini" ;;
    overlong)
      sed -i "s/^SysdbaPassword=.*\r\$/SysdbaPassword=$overlong\r/" "$APP/Updater.ini" ;;
  esac
  # shellcheck disable=SC2059  # WHAT is in printf's notation on purpose (a NUL fits no variable)
  if [ "$how" = typed ]; then
    { printf '3\r\n\r\n%s' "$folder"; printf "$what"; printf '\r\n\r\n'; } >"$S/input.txt"
    run_updater
  else
    typed 3 '' ''
    run_updater "$folder$(printf "$what")"
  fi
  if [ "$expected" = ok ]; then
    check_run 3 no
  else
    expected=${expected//\{APP\}/$APP_W}
    [ "$RUN_STATUS" -eq 1 ] || fail "$label: exit status $RUN_STATUS, expected 1"
    [ "$(tail -n 3 "$S/console.txt" | head -n 1)" = "$expected" ] ||
      { tail -n 5 "$S/console.txt" >&2; fail "$label: the run did not end with: $expected"; }
    [ -z "$(journal_text "$S/journal")" ] || fail "$label: a tool ran"
  fi
  echo "odd input: $label: ok"
done <<<"$CASES"
