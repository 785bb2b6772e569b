#!/usr/bin/env bash
# Updater.exe, option 4 with Firebird 1.5, package and database typed at the prompts.
# (stand-in tools; see site_lib.sh).
source "$(dirname "$0")/site_lib.sh"

new_site option4 4 yes
typed 4 '' '' "$DATA_W\\BANCO.FDB" ''
run_updater
check_run 4 yes
assert_contains "$S/console.txt" "O pacote Firebird-3.0.zip foi encontrado, caso este não seja o pacote Zip do Firebird 3 favor informar o nome correto abaixo, caso contrário pressione <ENTER>."
assert_files "$S/Dados" BANCO.FDB BKP_ORIGINAL_BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK VG_BACKUP_FILE.FBK V3_BANCO.FDB
assert_files "$APP" Firebird-3.0.zip IBEScript.exe ScriptAlterandoTodosDominios.sql ScriptCriaProcedurePrivileges.sql \
  ScriptCriacaoDomains.sql ScriptRecriarIndices.sql ScriptRemovendoIndices.sql Updater.exe Updater.ini ZuZudu.exe \
  databases.conf firebird.conf metadata_modificado.sql metadata_original.sql sc.exe "$(basename "$APP"/Updater-*.log)"
KIT=$ROOT/Firebird_3_0
cmp "$APP/firebird.conf" "$KIT/firebird.conf" || fail "option4: firebird.conf not installed from the program folder"
for tool in gbak.exe isql.exe instsvc.exe; do cmp "$STANDIN" "$KIT/$tool" || fail "option4: $tool not unpacked"; done
printf '# aliases\r\nBANCO = "%s\\V3_BANCO.FDB"\r\n{ SecurityDatabase = BANCO }\r\n' "$DATA_W" >"$S/expected-databases.conf"
cmp "$S/expected-databases.conf" "$KIT/databases.conf" || { cat -A "$KIT/databases.conf" >&2; fail "option4: databases.conf"; }
echo "option4: ran as the step table says"
