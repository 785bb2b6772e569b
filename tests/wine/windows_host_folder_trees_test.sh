#!/usr/bin/env bash
# The Windows host's folder trees and volumes under Wine: the folders that match a name, the
# bytes below a folder, the removal of a folder with everything in it (read-only and hidden
# entries too; what is beside it stays), a removal that meets a link and never reaches what the
# link points to, and the file system of a volume.
source "$(dirname "$0")/lib.sh"

calls=$TEST_PROGRAMS/host_file_calls.exe
site=$(new_sandbox host-folder-trees)

# A database folder with two work folders, a file named like them and a folder of other data.
mkdir -p "$site/Ensaio-01/Firebird_3_0/intl" "$site/Ensaio-02" "$site/ensaio-00" "$site/dados"
printf 'banco' >"$site/BANCO.FDB"
printf '12345' >"$site/Ensaio-01/ENSAIO.FBK"
printf '123' >"$site/Ensaio-01/Firebird_3_0/isql.exe"
printf '1' >"$site/Ensaio-01/Firebird_3_0/intl/fbintl.conf"
printf 'x' >"$site/Ensaio-03.txt"
printf 'cliente' >"$site/dados/CLIENTE.FDB"
# Inside the second work folder, a link to the folder of other data. Wine shows a Unix symbolic
# link to a folder as a reparse point, as Windows shows a junction.
ln -s ../dados "$site/Ensaio-02/ligacao"

run_in "$site" /dev/null "$calls" \
  folders . 'Ensaio-*' folders 'Ensaio-01' '*' folders . 'nada*' \
  foldersize 'Ensaio-01' foldersize 'Ensaio-02' foldersize BANCO.FDB foldersize nada \
  attrib 'Ensaio-01\Firebird_3_0\isql.exe' readonly attrib 'Ensaio-01\Firebird_3_0' readonly \
  attrib 'Ensaio-01\ENSAIO.FBK' hidden \
  tree 'Ensaio-01' tree BANCO.FDB tree nada tree 'nada\mais' \
  tree 'Ensaio-02' tree 'Ensaio-02\ligacao'
cat >"$site/expected.txt" <<'OUT'
[ Ensaio-01 Ensaio-02 ensaio-00]
[ Firebird_3_0]
[]
9
0
no size
no size
1
1
1
1
0 267
0 2
0 3
0 4390
0 4390
OUT
assert_same "$site/expected.txt" "$site/console.txt"
# Wine opens what a link points to even when asked for the link itself: the host then leaves
# the link (ERROR_NOT_A_REPARSE_POINT above) rather than delete through it, and what the link
# points to is whole. On Windows the link itself goes.
[ ! -e "$site/Ensaio-01" ] || fail "the first work folder is still there"
[ -L "$site/Ensaio-02/ligacao" ] && [ "$(cat "$site/dados/CLIENTE.FDB")" = cliente ] ||
  fail "the removal reached through the link"
[ "$(cat "$site/BANCO.FDB")" = banco ] && [ -d "$site/ensaio-00" ] && [ -f "$site/Ensaio-03.txt" ] ||
  fail "the removal took what was beside the work folder"

# The file system of a volume: Wine gives its Unix drives as NTFS; a drive that does not exist
# cannot be asked.
run_in "$site" /dev/null "$calls" format . format 'nada\mais' format 'C:\windows' format 'Q:\x'
printf '%s\n' NTFS NTFS NTFS 'error 2' >"$site/expected.txt"
assert_same "$site/expected.txt" "$site/console.txt"
echo "windows host folder trees: ok"
