#!/usr/bin/env bash
# The security procedures and the metadata command file with the Windows host, against stand-in
# tools (stand_in_tool.exe copied as isql.exe, sc.exe, IBEScript.exe) that record their command
# lines, working folders and the bytes of the scripts they were given in a journal. The site is
# laid out as on a customer machine: the program (here procedures_harness.exe) with sc.exe and
# the companion files in its folder, which is also the current folder and AppDir, and the
# Firebird 3 kit below an installation folder with blanks, given as the registry gives it (with
# a trailing backslash).
source "$(dirname "$0")/lib.sh"

HARNESS=$TEST_PROGRAMS/procedures_harness.exe
STANDIN=$TEST_PROGRAMS/stand_in_tool.exe

LEGACY=abcdefghi
SYSDBA=5f4dcc3b5aa765d61d8327deb882cf99aaaa0001
ADMIN=0123456789abcdef0123456789abcdef0000aaaa
SUBADMIN=0123456789abcdef0123456789abcdef0000bbbb
USERPW=0123456789abcdef0123456789abcdef0000cccc

PRIVILEGES_LINE="CREATE ROLE SUBADMIN; CREATE ROLE USERS; CREATE USER VIRORODIRIVO    PASSWORD '$ADMIN' ACTIVE GRANT ADMIN ROLE; CREATE USER VGSUBADMINSAUDE PASSWORD '$SUBADMIN'; CREATE USER VGUSERSAUDE     PASSWORD '$USERPW'; GRANT RDB\$ADMIN TO VIRORODIRIVO; GRANT SUBADMIN TO VGSUBADMINSAUDE; GRANT USERS TO VGUSERSAUDE; EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'SUBADMIN'); EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('REVOKE', 'USERS'); EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'TABLES', 'SELECT', 'USERS', 'N'); EXECUTE PROCEDURE SP_ROLES_PRIVILEGES('GRANT', 'VIEWS', 'SELECT', 'USERS', 'N'); EXECUTE PROCEDURE SP_ROLES_ALL_PRIVILEGES('GRANT', 'SUBADMIN', 'N'); ALTER CURRENT USER SET PASSWORD '$SYSDBA';"
INFO_CLIENTE_LINE=" UPDATE INFO_CLIENTE SET SCRIPT = 31, VERSAO_BANCO_RELEASE = 999; "

# new_site NAME TEMPLATE_BYTES(printf %b): a sandbox laid out as a site; sets S (Linux path),
# W (its Windows path), the harness's environment and the names used in the expectations.
new_site() {
  S=$(new_sandbox "procedures-$1")
  W=$(winpath "$S")
  cp "$HARNESS" "$S/procedures_harness.exe"
  cp "$STANDIN" "$S/sc.exe"
  cp "$STANDIN" "$S/IBEScript.exe"
  mkdir -p "$S/Firebird Kits/Firebird_3_0" "$S/Meus Dados"
  cp "$STANDIN" "$S/Firebird Kits/Firebird_3_0/isql.exe"
  [ -z "$2" ] || printf '%b' "$2" >"$S/databases.conf"
  printf -- '-- cria as procedures\r\n' >"$S/ScriptCriaProcedurePrivileges.sql"
  # The database as the run state keeps it (bare), and as command lines and files name it.
  DB_PATH="$W\\Meus Dados\\V3_BANCO.FDB"
  DB="\"$DB_PATH\""
  ISQL="\"$W\\Firebird Kits\\\\Firebird_3_0\\isql.exe\""
  start_journal "$S/journal"
  export PROC_APPDIR=$W PROC_INSTALLROOT="$W\\Firebird Kits\\" PROC_DATABASENAME=$DB_PATH
  export PROC_OPTION=2 PROC_LEGACY_PASSWORD=$LEGACY PROC_SYSDBA_PASSWORD=$SYSDBA
  export PROC_ADMIN_PASSWORD=$ADMIN PROC_SUBADMIN_PASSWORD=$SUBADMIN PROC_USER_PASSWORD=$USERPW
  unset STANDIN_FAIL_ISQL STANDIN_FAIL_SC
}

# run_steps [HARNESS ARGS...]: runs the harness in the site; the log list goes to $S/log.txt.
run_steps() {
  run_in "$S" /dev/null "$S/procedures_harness.exe" "$W\\log.txt" "$@"
}

# The journal's field FIELD of every record, one a line.
journal_field() { journal_text "$S/journal" | sed -n "s/^$1: //p"; }

# expect_script N LINE...: the N-th script recorded in the journal holds exactly these lines,
# each followed by CR LF (after the mark in $MARK, if any).
expect_script() {
  local n=$1; shift
  { printf '%b' "${MARK:-}"; printf '%s\r\n' "$@"; } >"$S/expected.$n"
  journal_field hex | sed -n "${n}p" | xxd -r -p >"$S/given.$n"
  cmp -s "$S/expected.$n" "$S/given.$n" \
    || { xxd "$S/expected.$n" >&2; xxd "$S/given.$n" >&2; fail "$S: script $n differs"; }
}

assert_no_temp_scripts() {
  [ ! -e "$S/__temp1.dat" ] || fail "$S: __temp1.dat left behind"
  [ ! -e "$S/__temp.dat" ] || fail "$S: __temp.dat left behind"
}

assert_no_password_shown() {
  local pw
  for pw in $LEGACY $SYSDBA $ADMIN $SUBADMIN $USERPW; do
    assert_not_contains "$S/console.txt" "$pw"
    assert_not_contains "$S/log.txt" "$pw"
  done
}

# --- Option 2's security steps in order, with a template in the ANSI code page. ----------------
new_site ansi 'BANCO = ###DATABASENAME###\r\n{ SecurityDatabase = BANCO }\r\n'
run_steps sysdba-employee conf sysdba privileges
[ "$RUN_STATUS" -eq 0 ] || { cat "$S/log.txt" >&2; fail "ansi: harness status $RUN_STATUS"; }

printf '%s\n' \
  "$ISQL -user SYSDBA employee -i $W\\__temp1.dat" \
  "sc.exe stop FirebirdServerFirebird_3" \
  "sc.exe start FirebirdServerFirebird_3" \
  "$ISQL -user SYSDBA $DB -i $W\\__temp1.dat" \
  "$ISQL 127.0.0.1/3053:$DB -u SYSDBA -p $SYSDBA -i ScriptCriaProcedurePrivileges.sql" \
  "$ISQL 127.0.0.1/3053:$DB -u SYSDBA -p $SYSDBA -i $W\\__temp.dat" \
  "$ISQL -q -m -i $W\\__conferencia.dat" \
  "$ISQL -q -m -nodbtriggers -i $W\\__conferencia.dat" >"$S/commands.expected"
journal_field cmd >"$S/commands.txt"
assert_same "$S/commands.expected" "$S/commands.txt"
[ "$(journal_field cwd | sort -u)" = "$W" ] || fail "ansi: a tool ran outside AppDir: $(journal_field cwd)"
journal_field exe | tr '\n' ' ' | grep -qx 'isql.exe sc.exe sc.exe isql.exe isql.exe isql.exe isql.exe isql.exe ' \
  || fail "ansi: the tools were not the kit's isql and the local sc.exe"

expect_script 1 "create user SYSDBA password '$LEGACY';"
expect_script 2 "create user SYSDBA password '$SYSDBA';"
expect_script 3 "-- cria as procedures"
expect_script 4 "$PRIVILEGES_LINE" "$INFO_CLIENTE_LINE"
printf 'BANCO = %s\r\n{ SecurityDatabase = BANCO }\r\n' "$DB" >"$S/conf.expected"
cmp -s "$S/conf.expected" "$S/Firebird Kits/Firebird_3_0/databases.conf" \
  || fail "ansi: installed databases.conf differs: $(cat "$S/Firebird Kits/Firebird_3_0/databases.conf")"
assert_no_temp_scripts

for heading in "Criando usuário SuperAdmin" \
  "Criando a procedure responsável por setar os privilegios" \
  "Criando regras, usuários, atribuindo permissões"; do
  assert_contains "$S/console.txt" "$heading"
  grep -q " $heading\$" "$S/log.txt" || fail "ansi: not logged: $heading"
done
[ "$(grep -c ' Criando usuário SuperAdmin$' "$S/log.txt")" -eq 2 ] || fail "ansi: SYSDBA heading count"
assert_contains "$S/console.txt" \
  "Um arquivo de banco de dados atualizado para versão 3 do firebird foi gerado nesta mesma pasta com o nome $DB. Este será o banco de dados oficial deste cliente e o mesmo deve ser colocado no local padrão de acesso do sistema."
assert_contains "$S/log.txt" "isql.exe: stand-in tool"
assert_no_password_shown

# --- A template with a UTF-8 mark: the files written after it carry the mark. -------------------
new_site utf8 '\xef\xbb\xbfBANCO = ###DATABASENAME###\n# configuração\n'
run_steps sysdba-employee conf sysdba privileges
[ "$RUN_STATUS" -eq 0 ] || { cat "$S/log.txt" >&2; fail "utf8: harness status $RUN_STATUS"; }
MARK='' expect_script 1 "create user SYSDBA password '$LEGACY';"
MARK='\xef\xbb\xbf' expect_script 2 "create user SYSDBA password '$SYSDBA';"
MARK='\xef\xbb\xbf' expect_script 4 "$PRIVILEGES_LINE" "$INFO_CLIENTE_LINE"
printf '\xef\xbb\xbfBANCO = %s\r\n# configuração\r\n' "$DB" >"$S/conf.expected"
cmp -s "$S/conf.expected" "$S/Firebird Kits/Firebird_3_0/databases.conf" \
  || fail "utf8: installed databases.conf differs"
assert_no_temp_scripts

# --- Option 3: one line in the privileges script. ------------------------------------------------
new_site option3 ''
export PROC_OPTION=3
run_steps sysdba privileges
[ "$RUN_STATUS" -eq 0 ] || { cat "$S/log.txt" >&2; fail "option3: harness status $RUN_STATUS"; }
expect_script 3 "$PRIVILEGES_LINE"
assert_no_temp_scripts

# --- Failing tools do not stop the procedures: isql's failed statements that are not a role grant
# or a procedure call refused are logged as details, the service controller's failures as
# warnings, and the checks at the end decide. ---------------------------------------------------
new_site failing-tools 'BANCO = ###DATABASENAME###\r\n'
# Every isql run of the procedures names SYSDBA on its command line; the login check does not.
export STANDIN_FAIL_ISQL=SYSDBA STANDIN_FAIL_SC=1
run_steps sysdba-employee conf sysdba privileges
[ "$RUN_STATUS" -eq 0 ] || { cat "$S/log.txt" >&2; fail "failing-tools: harness status $RUN_STATUS"; }
# The login check's isql ends with 1 too, as the real one does after its refused statement (SYSDBA
# with Firebird's built-in password, which must be refused); the look at the roles' privileges,
# whose command line names no user, reads them all.
[ "$(journal_field exit | tr '\n' ' ')" = "1 1 1 1 1 1 1 0 " ] || fail "failing-tools: exits $(journal_field exit | tr '\n' ' '): $(journal_field cmd)"
expect_script 4 "$PRIVILEGES_LINE" "$INFO_CLIENTE_LINE"
assert_no_temp_scripts
sed -E 's/^[0-9/]{10} [0-9:]{8} //' "$S/log.txt" >"$S/entries.txt"
for entry in \
  "Detalhe: Criando o SYSDBA: Statement failed, SQLSTATE = 42000 unsuccessful metadata update -the stand-in was told to fail" \
  "Detalhe: Criando os usuários e privilégios: Statement failed, SQLSTATE = 42000 unsuccessful metadata update -the stand-in was told to fail" \
  "Aviso: Instalando o databases.conf: o sc terminou com o código 1."; do
  grep -qxF -- "$entry" "$S/entries.txt" || { cat "$S/log.txt" >&2; fail "failing-tools: not logged: $entry"; }
done

# --- The console refuses the tool's output while the script exists: the script goes anyway. ------
new_site echo-sysdba ''
run_steps --fail-at-echo 1 sysdba-employee
[ "$RUN_STATUS" -eq 1 ] || fail "echo-sysdba: harness status $RUN_STATUS"
assert_contains "$S/log.txt" "falha: EInOutError: console refused by the test"
expect_script 1 "create user SYSDBA password '$LEGACY';"
assert_no_temp_scripts

new_site echo-privileges ''
run_steps --fail-at-echo 2 privileges
[ "$RUN_STATUS" -eq 1 ] || fail "echo-privileges: harness status $RUN_STATUS"
assert_contains "$S/log.txt" "falha: EInOutError: console refused by the test"
[ "$(journal_field exe | wc -l)" -eq 2 ] || fail "echo-privileges: expected the procedure and privileges runs"
expect_script 2 "$PRIVILEGES_LINE" "$INFO_CLIENTE_LINE"
assert_no_temp_scripts
assert_no_password_shown

# --- A missing databases.conf template: the file layer's failure after the server stop. ----------
new_site no-template ''
run_steps conf
[ "$RUN_STATUS" -eq 1 ] || fail "no-template: harness status $RUN_STATUS"
grep -q '^falha: EFOpenError: Cannot open file "Z:.*\\\\databases.conf"' "$S/log.txt" \
  || fail "no-template: $(tail -n 1 "$S/log.txt")"
[ "$(journal_field cmd)" = "sc.exe stop FirebirdServerFirebird_3" ] \
  || fail "no-template: expected the server stop alone: $(journal_field cmd)"
[ ! -e "$S/Firebird Kits/Firebird_3_0/databases.conf" ] || fail "no-template: a file was installed"

# --- The metadata command file, read by the IBEScript stand-in, which writes the metadata. -------
new_site metadata ''
export PROC_DATABASENAME="C:\\Dados Antigos\\BANCO.FDB" PROC_INSTALLROOT="C:\\Program Files\\Firebird\\"
run_steps metadata:metadata_original.sql
[ "$RUN_STATUS" -eq 0 ] || { cat "$S/log.txt" >&2; fail "metadata: harness status $RUN_STATUS"; }
[ "$(journal_field cmd)" = "IBEScript.exe Comando_metadata_original.sql" ] \
  || fail "metadata: command $(journal_field cmd)"
journal_field hex | xxd -r -p >"$S/command_file"
[ "$(tail -c 2 "$S/command_file" | xxd -p)" = 0d0a ] || fail "metadata: no CR LF at the end"
[ "$(tr -cd '\r\n' <"$S/command_file" | wc -c)" -eq 2 ] || fail "metadata: more than one line"
for fragment in "execute ibeblock " \
  "'DBName=\"127.0.0.1/3052:\"C:\\Dados Antigos\\BANCO.FDB\"\"; " \
  "ClientLib=\"C:\\Program Files\\Firebird\\\\Firebird_2_1\\bin\\fbclient.dll\"; " \
  "User=SYSDBA; Password=$LEGACY; Names=NONE; SqlDialect=3'); " \
  "ibec_ExtractMetadata(DB, '$W\\metadata_original.sql', "; do
  assert_contains "$S/command_file" "$fragment"
done
[ -s "$S/metadata_original.sql" ] || fail "metadata: the stand-in wrote no metadata file"
[ ! -e "$S/Comando_metadata_original.sql" ] || fail "metadata: command file left behind"

# --- The stand-in's other products, for the run sequence's tests. --------------------------------
S=$(new_sandbox procedures-standin)
W=$(winpath "$S")
start_journal "$S/journal"
cp "$STANDIN" "$S/gbak.exe"
cp "$STANDIN" "$S/ZuZudu.exe"
(cd "$S" && wine gbak.exe -b -g -v -user SYSDBA -pas x "$W\\a b.fdb" "$W\\VG BACKUP.FBK" >/dev/null 2>&1 </dev/null)
(cd "$S" && wine gbak.exe -c -v -user SYSDBA -pas x "$W\\VG BACKUP.FBK" "$W\\V3_a b.fdb" >/dev/null 2>&1 </dev/null)
(cd "$S" && wine ZuZudu.exe metadata_original.sql metadata_modificado.sql ScriptRecriarIndices.sql >/dev/null 2>&1 </dev/null)
[ -s "$S/VG BACKUP.FBK" ] || fail "standin: gbak -b made no backup file"
[ -s "$S/V3_a b.fdb" ] || fail "standin: gbak -c made no database"
[ -s "$S/ScriptRecriarIndices.sql" ] || fail "standin: ZuZudu made no script"
[ ! -e "$S/a b.fdb" ] || fail "standin: gbak -b wrote its source"
[ "$(journal_field exe | tr '\n' ' ')" = "gbak.exe gbak.exe ZuZudu.exe " ] \
  || fail "standin: journal $(journal_field exe)"

echo "procedures: all cases passed"
