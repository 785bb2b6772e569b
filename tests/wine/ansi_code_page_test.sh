#!/usr/bin/env bash
# Updater.exe on a Windows whose ANSI code page is 1250, not 1252 (LC_ALL=pl_PL.UTF-8), with the
# database in a folder named Łódź (stand-in tools; see site_lib.sh). The folder reaches the
# IBEScript command file, the installed databases.conf, the run log and the redirected console
# in the bytes of code page 1250 (Ł A3, ó F3, ź 9F), where 1252 has no Ł and no ź.
export LC_ALL=pl_PL.UTF-8 ANSI_CODE_PAGE=CP1250
source "$(dirname "$0")/site_lib.sh"
[[ $(locale -a) == *pl_PL.utf8* ]] || fail "no pl_PL.UTF-8 locale: run scripts/install-deps.sh"

FOLDER='Łódź'

# hex_in_1250 TEXT: the bytes of TEXT in code page 1250, in lowercase hexadecimal.
hex_in_1250() { printf '%s' "$1" | iconv -f UTF-8 -t CP1250 | od -An -tx1 | tr -d ' \n'; }

# The hexadecimal bytes of FILE as the stand-in IBEScript recorded it.
recorded_hex() {
  journal_text "$S/journal" | grep -A1 -xF "file: $1" | sed -n 's/^hex: //p' | head -n 1
}

# Option 2 with the database in Łódź, given on the command line.
new_site ansi-1250 2 no
mv "$S/Dados" "$S/$FOLDER"
DATA_W=$(winpath "$S/$FOLDER")
typed 2 '' ''
run_updater "$DATA_W\\BANCO.FDB"
check_run 2 no
assert_files "$S/$FOLDER" BANCO.FDB BKP_ORIGINAL_BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK \
  VG_BACKUP_FILE.FBK V3_BANCO.FDB
command_file=$(recorded_hex Comando_metadata_original.sql)
[[ $command_file == *"$(hex_in_1250 "3052:\"$DATA_W\\BANCO.FDB\"")"* ]] ||
  fail "the command file does not name the database in code page 1250"
[[ $(od -An -tx1 "$ROOT/Firebird_3_0/databases.conf" | tr -d ' \n') == \
   *"$(hex_in_1250 "BANCO = \"$DATA_W\\V3_BANCO.FDB\"")"* ]] ||
  fail "databases.conf does not name the database in code page 1250"
assert_contains "$S/console.txt" "com o nome \"$DATA_W\\V3_BANCO.FDB\". Este"

# Option 1 with a package in Łódź that is not a zip: the failure report names it, on the
# console and in the run log.
new_site ansi-1250-package 1 no
mv "$S/Dados" "$S/$FOLDER"
touch "$S/$FOLDER/fb3.rar"
package_w="$(winpath "$S/$FOLDER")\\fb3.rar"
typed 1 ''
run_updater '' "$package_w"
[ "$RUN_STATUS" -eq 1 ] || fail "package: exit status $RUN_STATUS, expected 1"
report="Exception: O pacote instalador do Firebird 3 deve ser o Zipado! Arquivo informado: $package_w"
assert_contains "$S/console.txt" "$report"
[[ $(tail -n 1 "$S/log.txt") == *" $report" ]] ||
  fail "the run log does not end with the report: $(tail -n 1 "$S/log.txt")"
[[ $(od -An -tx1 "$APP"/Updater-*.log | tr -d ' \n') == *"$(hex_in_1250 "$package_w")"* ]] ||
  fail "the run log does not name the package in code page 1250"
echo "ANSI code page 1250: the folder Łódź reaches the files, the log and the console"
