#!/usr/bin/env bash
# Updater.exe, option 2, run from a mapped drive M: with the database named \BANCO.FDB, at the
# root of the current drive (stand-in tools; see site_lib.sh). The backup, the saved files and
# the Firebird 3 database are joined to the folder \ with one backslash, and land beside the
# database: two backslashes would make network paths (\\VG_BACKUP_FILE.FBK names a server).
source "$(dirname "$0")/site_lib.sh"

DRIVE_LINK=$WINEPREFIX/dosdevices/m:
trap 'rm -rf "$ROOT"; rm -f "$DRIVE_LINK"' EXIT

new_site drive-root 2 no
mkdir "$S/drive"
mv "$APP" "$S/drive/"
mv "$S/Dados/BANCO.FDB" "$S/drive/"
APP=$S/drive/Migracao
ln -sfn "$S/drive" "$DRIVE_LINK"
APP_W='M:\Migracao'
DATA_W=''  # the commands then read "\BANCO.FDB", "\VG_BACKUP_FILE.FBK", "\V3_BANCO.FDB"

typed 2 '' ''
run_updater '\BANCO.FDB'
check_run 2 no
assert_files "$S/drive" Migracao BANCO.FDB BKP_ORIGINAL_BANCO.FDB BKP_ORIGINAL_VG_BACKUP_FILE.FBK \
  VG_BACKUP_FILE.FBK V3_BANCO.FDB
assert_contains "$ROOT/Firebird_3_0/databases.conf" 'BANCO = "\V3_BANCO.FDB"'
echo "drive root: ran as the step table says, beside the database"
