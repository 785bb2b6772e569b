#!/usr/bin/env bash
# Updater.exe /verificar on a stand-in site (see site_lib.sh), the 2.1 kit's isql answering the
# check's queries with a list-mode answer given to it. Checked:
#  - a healthy site: exit status 0; the report's lines, on the console and in
#    Verificacao-ddmmyyyy-hhnnss.txt beside the run log (ANSI code page, CR LF), one OK line a
#    check and an ATENÇÃO for a column named with a Firebird 3 reserved word; the one tool run,
#    the 2.1 kit's isql on __verificacao.dat, whose script connects to 3052 as SYSDBA with the
#    legacy password and only reads; isql's answer in the run log and not on the console;
#  - a site with the journal of an unfinished run: an IMPEDE line that says to start the program
#    without the switch and nothing else but the header and the verdict, no tool run, exit
#    status 1, the journal left as it was and the site not given back;
#  - on both: nothing changed. Every file of the program folder, the database folder and the
#    kits has its bytes (the report and the run log are the only new files), the services are as
#    they were, the script is gone, and no password is on the console, in the run log or in the
#    report.
source "$(dirname "$0")/site_lib.sh"

# What the server answers in list mode: the database row, and a column whose name Firebird 3
# reserves (the answer of a server that holds such a database), then the row that opens the
# texts' part and its end row (no text with accents).
write_answer() {
  printf '%s\r\n' "" \
    "MARCA                           VERIF_BANCO" \
    "PAGINA                          8192" \
    "ODS                             11" \
    "ODS_MENOR                       1" \
    "" \
    "MARCA                           VERIF_NOME" \
    "TIPO                            coluna" \
    "NOME                            CIDADE.OFFSET" \
    "" \
    "MARCA                           VERIF_TEXTOS" \
    "" \
    "M                               E" \
    "B                               <null>" \
    "" >"$S/answer.txt"
  export STANDIN_ANSWER_ISQL
  STANDIN_ANSWER_ISQL=$(winpath "$S/answer.txt")
}

# The folders and files of the site with each file's checksum (the journal of the stand-ins and
# the test's own files are outside them).
site_state() {
  (cd "$S" && find Migracao Dados -printf '%y %p\n' | sort)
  (cd "$ROOT" && find . -printf '%y %p\n' | sort)
  (cd "$S" && find Migracao Dados -type f -print0 | sort -z | xargs -0 sha256sum)
  (cd "$ROOT" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
  services_text
}

# check_nothing_changed LABEL: the site is as site_state left it in $S/before.txt, but for the
# report and the run log, the one new file of each kind in the program folder.
check_nothing_changed() {
  local label=$1 reports logs
  reports=("$APP"/Verificacao-*.txt)
  logs=("$APP"/Updater-*.log)
  [ ${#reports[@]} -eq 1 ] && [ -f "${reports[0]}" ] || fail "$label: expected one report, found: ${reports[*]}"
  [ ${#logs[@]} -eq 1 ] && [ -f "${logs[0]}" ] || fail "$label: expected one run log, found: ${logs[*]}"
  REPORT=${reports[0]}
  mv "$REPORT" "$S/report.raw"
  mv "${logs[0]}" "$S/log.raw"
  site_state >"$S/after.txt"
  mv "$S/report.raw" "$REPORT"
  mv "$S/log.raw" "${logs[0]}"
  assert_same "$S/before.txt" "$S/after.txt"
}

# check_report LABEL EXPECTED_LINES_FILE: the report file holds its header (the program's
# version and the time of the run, the computer, the database and the package) and then exactly
# these lines, in the ANSI code page with CR LF, and is named by a time of the run; the console
# ends with them, the report's path, an empty line and the closing prompt.
check_report() {
  local label=$1 expected=$2 name stamp seconds first computer version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$UPDATER_BUILD_DIR/CMakeCache.txt")
  # The computer's name is Wine's: only its form is known here.
  computer=$(iconv -f "$ANSI_CODE_PAGE" -t UTF-8 <"$REPORT" | sed -n 2p | tr -d '\r')
  [[ $computer =~ ^Computador:\ [^\ ].*$ ]] || fail "$label: the report's second line: $computer"
  name=$(basename "$REPORT")
  [[ $name =~ ^Verificacao-([0-9]{2})([0-9]{2})([0-9]{4})-([0-9]{2})([0-9]{2})([0-9]{2})\.txt$ ]] ||
    fail "$label: report file name $name"
  first="Verificação do Updater $version em ${BASH_REMATCH[1]}/${BASH_REMATCH[2]}/${BASH_REMATCH[3]} ${BASH_REMATCH[4]}:${BASH_REMATCH[5]}:${BASH_REMATCH[6]}"
  { printf '%s\n' "$first" "$computer" "Banco de dados: $DATA_W\\BANCO.FDB" \
      "Pacote: $APP_W\\Firebird-3.0.zip"
    cat "$expected"
  } >"$S/expected-with-header.txt"
  expected=$S/expected-with-header.txt
  sed 's/$/\r/' "$expected" >"$S/expected-report.utf8"
  iconv -f UTF-8 -t "$ANSI_CODE_PAGE" <"$S/expected-report.utf8" >"$S/expected-report.raw"
  cmp -s "$S/expected-report.raw" "$REPORT" || {
    diff <(iconv -f "$ANSI_CODE_PAGE" -t UTF-8 <"$REPORT" | cat -A) <(cat -A "$S/expected-report.utf8") >&2
    fail "$label: the report file"
  }
  name=$(basename "$REPORT")
  [[ $name =~ ^Verificacao-([0-9]{2})([0-9]{2})([0-9]{4})-([0-9]{2})([0-9]{2})([0-9]{2})\.txt$ ]] ||
    fail "$label: report file name $name"
  stamp="${BASH_REMATCH[3]}-${BASH_REMATCH[2]}-${BASH_REMATCH[1]} ${BASH_REMATCH[4]}:${BASH_REMATCH[5]}:${BASH_REMATCH[6]}"
  seconds=$(date -d "$stamp" +%s) || fail "$label: report file name $name is not a time"
  [ "$seconds" -ge "$RUN_BEGAN" ] && [ "$seconds" -le "$RUN_ENDED" ] ||
    fail "$label: report file name $name is not the time of the run"
  { cat "$expected"; printf '%s\n' "Relatório gravado em $APP_W\\$name." "" "Pressione <ENTER> para fechar."; } >"$S/expected-end.txt"
  tail -n "$(wc -l <"$S/expected-end.txt")" "$S/console.txt" >"$S/end.txt"
  assert_same "$S/expected-end.txt" "$S/end.txt"
}

# check_tools LABEL: the one tool that ran is the 2.1 kit's isql on the check's script, saved
# in UTF-8, which asks for UTF-8, connects to the database through 3052 as SYSDBA with the
# legacy password and then only sets isql's list mode and selects: the survey, then the texts'
# block, which writes nothing either.
check_tools() {
  local label=$1 script="$APP_W\\__verificacao.dat"
  site_look_command >"$S/expected-commands.txt"
  check_commands "$S/expected-commands.txt"
  journal_text "$S/journal" | grep -A1 -xF "file: $script" | sed -n 's/^hex: //p' | xxd -r -p |
    sed 's/\r$//' >"$S/script.txt"
  iconv -f UTF-8 -t UTF-8 "$S/script.txt" >/dev/null || fail "$label: the script is not UTF-8"
  [ "$(sed -n 1,3p "$S/script.txt")" = "SET SQL DIALECT 3;
SET NAMES UTF8;
CONNECT '127.0.0.1/3052:$DATA_W\\BANCO.FDB' USER 'SYSDBA' PASSWORD '$LEGACY';" ] ||
    { sed -n 1,3p "$S/script.txt" >&2; fail "$label: the script's first lines"; }
  grep -qxF 'SET LIST ON;' "$S/script.txt" || fail "$label: the script does not ask for list mode"
  [ "$(grep -c '^SELECT ' "$S/script.txt")" -ge 15 ] || fail "$label: the script lacks its queries"
  if sed -n '4,/VERIF_TEXTOS/p' "$S/script.txt" | grep -vE '^(SET LIST ON;|SET BLOB ALL;|SELECT .*;|)$' >&2; then
    fail "$label: the script does more than read"
  fi
  if grep -iwE 'INSERT|UPDATE|DELETE|ALTER|CREATE|DROP|GRANT|REVOKE|COMMIT' "$S/script.txt" >&2; then
    fail "$label: the script writes"
  fi
  [ ! -e "$APP/__verificacao.dat" ] || fail "$label: __verificacao.dat left behind"
}

check_no_secrets() {  # LABEL
  local pw
  check_secrets
  for pw in $LEGACY $SYSDBA $ADMIN $SUBADMIN $USERPW; do assert_not_contains "$REPORT" "$pw"; done
}

run_check() {  # ARGS...: runs the check with one ENTER at its end; sets RUN_BEGAN, RUN_ENDED
  typed ''
  RUN_BEGAN=$(date +%s)
  run_updater "$@"
  RUN_ENDED=$(date +%s)
}

# The report of the stand-in site when nothing blocks it: one reserved word in a column name.
healthy_lines() {
  cat <<EOF
OK Arquivos complementares, credenciais, pacote do Firebird 3, espaço livre e pastas de gravação conferidos.
ATENÇÃO Um cliente do Firebird 2.1 não entraria pela porta 3053 com os modelos (AuthServer ausente (Srp); UserManager ausente (Srp); WireCrypt ausente (Required); o banco BANCO é o seu próprio banco de segurança): aplicativos que ainda usam o fbclient 2.1 não conseguiriam conectar.
OK O Firebird 2.1 responde na porta 3052 e o SYSDBA abre o banco de dados $DATA_W\\BANCO.FDB.
OK Banco de dados: 1 MB, página de 8192 bytes, ODS 11.1.
OK Tempo estimado da migração: cerca de 1 minuto(s), para 2 backups e 2 restores de 1 MB a 100 MB por minuto (um backup mais um restore).
OK Nenhuma outra conexão ao banco de dados.
ATENÇÃO O nome do(a) coluna CIDADE.OFFSET é palavra reservada no Firebird 3.
OK Funções externas: nenhum módulo falta no pacote.
OK Nenhum índice inativo.
OK Textos acentuados: nenhum.
Resultado: nada impede a migração.
EOF
}

# ---- A healthy site --------------------------------------------------------------------------
new_site site-check 4 no
write_answer
site_state >"$S/before.txt"
run_check /VeRiFiCaR "$DATA_W\\BANCO.FDB" "$APP_W\\Firebird-3.0.zip"
[ "$RUN_STATUS" -eq 0 ] || { tail -n 12 "$S/console.txt" >&2; fail "healthy site: exit status $RUN_STATUS"; }
check_nothing_changed "healthy site"
healthy_lines >"$S/expected-lines.txt"
check_report "healthy site" "$S/expected-lines.txt"
check_tools "healthy site"
check_no_secrets "healthy site"
# isql's answer goes to the run log only.
assert_contains "$S/log.txt" "VERIF_BANCO"
assert_not_contains "$S/console.txt" "VERIF_"
echo "site check: healthy site: ok"

# ---- The journal of an unfinished run --------------------------------------------------------
# A run of option 4 killed at step 10, after it stopped the 2.1 server: the next start without
# the switch would start it again. The check must leave both as they are.
new_site site-check-journal 4 no
write_answer
printf 'STOPPED' >"$S/services/FirebirdGuardianDefaultInstance"
printf 'STOPPED' >"$S/services/FirebirdServerDefaultInstance"
printf '%s\r\n' "inicio=01022026-220000" "opcao=4" "banco=$DATA_W\\BANCO.FDB" \
  "banco_guardado=$DATA_W\\BKP_ORIGINAL_BANCO.FDB" "backup=$DATA_W\\VG_BACKUP_FILE.FBK" \
  "raiz=$ROOT_W" "firebird15=nao" "servico.FirebirdGuardianDefaultInstance=executando" \
  "servico.FirebirdServerDefaultInstance=executando" "passo=10" "databases.conf=nao_alterado" \
  >"$APP/Updater-recuperacao.dat"
site_state >"$S/before.txt"
run_check /verificar "$DATA_W\\BANCO.FDB" "$APP_W\\Firebird-3.0.zip"
[ "$RUN_STATUS" -eq 1 ] || { tail -n 12 "$S/console.txt" >&2; fail "journal: exit status $RUN_STATUS, expected 1"; }
check_nothing_changed "journal"
# The file at the database's path may be the run's own copy: the journal is all the report says,
# and no tool runs.
printf '%s\n' "IMPEDE Uma execução anterior não terminou ($APP_W\\Updater-recuperacao.dat): inicie o programa sem /verificar para devolver o site ao estado anterior." \
  "Resultado: 1 item(ns) impedem a migração." >"$S/expected-lines.txt"
check_report "journal" "$S/expected-lines.txt"
: >"$S/expected-commands.txt"
check_commands "$S/expected-commands.txt"
check_no_secrets "journal"
echo "site check: the journal of an unfinished run blocks it and is left alone: ok"
