#!/usr/bin/env bash
# The Windows host's files and folders under Wine: existence tests, the directory search (first
# entry in the system's order, hidden and system entries skipped, folders kept, "." and ".."
# never taken), moves, copies, deletions, folder creation and whole-file reads and writes.
source "$(dirname "$0")/lib.sh"

calls=$TEST_PROGRAMS/host_file_calls.exe
site=$(new_sandbox host-files)

# The search, in a folder laid out step by step.
mkdir "$site/a.zip"                                     # a folder found first
touch "$site/b.zip" "$site/c.zip" "$site/d.zip" "$site/.aa.zip" "$site/notes.txt"
printf 'conteúdo\r\nlinha 2' >"$site/r.txt"

run_in "$site" /dev/null "$calls" \
  find '*.zip' find '*.ZIP' find '*.fdb' find '*.txt' \
  attrib b.zip system attrib c.zip hidden \
  file a.zip dir a.zip file b.zip dir b.zip file nothing.zip dir nothing \
  file "$(winpath "$site")\\d.zip" dir "$(winpath "$site")"
cat >"$site/expected.txt" <<'OUT'
[a.zip]
[a.zip]
[]
[notes.txt]
1
1
0
1
1
0
0
0
1
1
OUT
assert_same "$site/expected.txt" "$site/console.txt"

# With the folder gone, the system and hidden files are skipped and d.zip comes first.
rmdir "$site/a.zip"
run_in "$site" /dev/null "$calls" find '*.zip' find '?.zip'
printf '[d.zip]\n[d.zip]\n' >"$site/expected.txt"
assert_same "$site/expected.txt" "$site/console.txt"

# "." and ".." are no entries of an empty folder; a folder's entries come first when named.
mkdir "$site/vazia" "$site/vazia/sub"
run_in "$site" /dev/null "$calls" find 'vazia\sub\*' find 'vazia\sub\*.*' find 'vazia\*'
printf '[]\n[]\n[sub]\n' >"$site/expected.txt"
assert_same "$site/expected.txt" "$site/console.txt"

# Reads, writes, copies, moves, deletions and folders.
run_in "$site" /dev/null "$calls" \
  read r.txt read missing.txt \
  write w.txt 'abc' read w.txt write 'sem pasta\x.txt' 'x' \
  copy w.txt r.txt read r.txt copy missing.txt r2.txt \
  move w.txt r.txt move w.txt m.txt file w.txt read m.txt \
  delete m.txt delete m.txt \
  mkdir pasta mkdir pasta dir pasta mkdir 'nao\existe' \
  write pasta 'x'
cat >"$site/expected.txt" <<'OUT'
[conteúdo
linha 2]
EFOpenError: Cannot open file "missing.txt". Arquivo não encontrado.
written
[abc]
EFCreateError: Cannot create file "sem pasta\x.txt". Caminho não encontrado.
1
[abc]
0
0
1
0
[abc]
1
0
1
0
1
0
EFCreateError: Cannot create file "pasta". Acesso negado.
OUT
assert_same "$site/expected.txt" "$site/console.txt"
[ ! -e "$site/m.txt" ] && [ -d "$site/pasta" ] && [ "$(cat "$site/r.txt")" = abc ] ||
  fail "the files on disk do not show the calls' effects"
# Sizes from the folder entry, and the volume of a path that does not exist yet (the kit folder
# before the extraction), of a relative path and of a folder.
printf '12345' >"$site/five.bin"
run_in "$site" /dev/null "$calls" size five.bin size missing.bin size pasta \
  volume 'nao\existe\Firebird_3_0' volume . volume "$(winpath "$site")"
cat >"$site/expected.txt" <<'OUT'
5
no size
no size
[Z:\] free
[Z:\] free
[Z:\] free
OUT
assert_same "$site/expected.txt" "$site/console.txt"
# A file's identity survives a rename and is not a copy's; a probe file, and a folder's files.
run_in "$site" /dev/null "$calls" write id.txt 'x' identity id.txt move id.txt id2.txt \
  same id2.txt copy id2.txt id3.txt same id3.txt empty e.txt empty 'sem pasta\e.txt' \
  files . 'id*'
cat >"$site/expected.txt" <<'OUT'
written
identified
1
1
1
0
1
0 Caminho não encontrado.
[ id2.txt id3.txt]
OUT
assert_same "$site/expected.txt" "$site/console.txt"
echo "windows host files: ok"
