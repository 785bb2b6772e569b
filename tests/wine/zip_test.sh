#!/usr/bin/env bash
# The extraction through the Windows host, on archives made by Info-ZIP's zip: nested folders,
# an empty folder, stored, deflated and Zip64 archives, a name with accents, an existing file
# replaced; then a damaged archive and an unsafe name, which leave the target as it was.
source "$UPDATER_SOURCE_DIR/tests/wine/lib.sh"

HARNESS=$TEST_PROGRAMS/zip_harness.exe
[ -f "$HARNESS" ] || fail "missing $HARNESS"
box=$(new_sandbox zip)

# Wine names Unix files in the encoding of the process's locale: without a glibc locale for the
# suite's pt_BR.UTF-8 it cannot create a file whose name has accents, so the extraction runs
# under C.UTF-8 (its API calls and messages are UTF-16 and UTF-8 either way).
extract() { LC_ALL=C.UTF-8 wine "$HARNESS" "$@"; }

# The content of the package.
src=$box/src
mkdir -p "$src/bin" "$src/plugins/udr" "$src/doc/vazia" "$src/intl"
head -c 600000 /dev/urandom >"$src/bin/fbclient.dll"              # hardly compresses
awk 'BEGIN { for (i = 0; i < 16000; i++) print "RemoteServicePort = 3053" }' >"$src/firebird.conf"
printf 'udr\r\n' >"$src/plugins/udr/udrengine.conf"
: >"$src/intl/empty.txt"
printf 'acentos\n' >"$src/doc/Instalação.txt"

(cd "$src" && zip -q -r "$box/deflated.zip" .)
(cd "$src" && zip -q -r -0 "$box/stored.zip" .)
(cd "$src" && zip -q -r -fz "$box/zip64.zip" .)
unzip -v "$box/zip64.zip" >/dev/null || fail "zip made a bad archive"

check_tree() {  # TARGET: the package's files arrived whole
  local target=$1 f
  for f in bin/fbclient.dll firebird.conf plugins/udr/udrengine.conf intl/empty.txt \
           doc/Instalação.txt; do
    cmp "$src/$f" "$target/$f" || fail "$target/$f differs from the package's"
  done
  [ -d "$target/doc/vazia" ] || fail "the empty folder doc/vazia was not created"
}

for archive in deflated stored zip64; do
  target=$box/$archive
  mkdir -p "$target/bin"
  echo "an older and longer text than the package's" >"$target/bin/fbclient.dll"
  extract "$(winpath "$box/$archive.zip")" "$(winpath "$target")\\" \
    >"$box/$archive.out" 2>&1 || fail "$archive.zip: $(cat "$box/$archive.out")"
  check_tree "$target"
done

# A damaged archive: the archive failure, nothing written.
head -c 300000 "$box/deflated.zip" >"$box/truncated.zip"
mkdir -p "$box/damaged"
set +e
extract "$(winpath "$box/truncated.zip")" "$(winpath "$box/damaged")\\" >"$box/damaged.out" 2>&1
status=$?
set -e
[ $status -eq 1 ] || fail "truncated archive: exit status $status"
assert_contains "$box/damaged.out" "EZipException: Pacote zip"
assert_contains "$box/damaged.out" "inválido ou danificado"
[ -z "$(ls -A "$box/damaged")" ] || fail "the damaged archive wrote: $(ls -A "$box/damaged")"

# A file that cannot be created (a folder holds its name): the file layer's failure.
mkdir -p "$box/blocked/bin/fbclient.dll"
set +e
extract "$(winpath "$box/deflated.zip")" "$(winpath "$box/blocked")\\" >"$box/blocked.out" 2>&1
status=$?
set -e
[ $status -eq 1 ] || fail "blocked file: exit status $status"
assert_contains "$box/blocked.out" "EFCreateError: Cannot create file \"$(winpath "$box/blocked/bin/fbclient.dll")\". "
if grep -q $'\r' "$box/blocked.out"; then fail "the system text keeps its line end"; fi

# An entry that climbs out of the target: refused before anything is written.
python3 - "$box/unsafe.zip" <<'EOF'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("bin/ok.dll", "ok")
    z.writestr("../escaped.txt", "escaped")
EOF
mkdir -p "$box/unsafe/target"
set +e
extract "$(winpath "$box/unsafe.zip")" "$(winpath "$box/unsafe/target")\\" >"$box/unsafe.out" 2>&1
status=$?
set -e
[ $status -eq 1 ] || fail "unsafe archive: exit status $status"
assert_contains "$box/unsafe.out" "Exception: O pacote contém uma entrada com nome inseguro: ../escaped.txt"
[ ! -e "$box/unsafe/escaped.txt" ] || fail "the unsafe entry was written outside the target"
[ -z "$(ls -A "$box/unsafe/target")" ] || fail "the unsafe archive wrote: $(ls -A "$box/unsafe/target")"

echo "zip: all passed"
