#!/usr/bin/env bash
# The release package, as the technician receives it: made by cpack as the package target makes
# it (or the zip that PACKAGE_ZIP names, which must bear the same name), unpacked, then checked:
#   - the name carries the project's version; it holds exactly the two programs, the guide, the
#     example settings and SHA256SUMS.txt, with no folder, and the programs are the build's;
#   - SHA256SUMS.txt holds a correct line in sha256sum's format for each of the other files;
#   - LEIAME.txt and Updater.ini.exemplo are UTF-8 after a byte-order mark, with CR LF line ends
#     (what Notepad reads with its accents), and the guide carries the version;
#   - every message the guide quotes is the program's own text (src/);
#   - the example has the settings of src/wizard/credentials_file.cpp, in its order, empty, each after
#     a comment line that names the options that need it;
#   - the packaged Updater.exe, started from the unpacked folder, shows its banner and menu; with
#     the example copied to Updater.ini it names the first missing setting, and with the example
#     filled in it goes past the settings (to the check of a damaged package, changing nothing);
#   - the packaged ZuZudu.exe starts.
source "$(dirname "$0")/lib.sh"
: "${CPACK_COMMAND:?}"
EXPECTED=$UPDATER_SOURCE_DIR/tests/wine/expected

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$UPDATER_BUILD_DIR/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the build's CMake cache"
zip_name=Updater-$version-win64.zip
sandbox=$(new_sandbox package)

if [ -n "${PACKAGE_ZIP:-}" ]; then
  zip=$PACKAGE_ZIP
  [ "${zip##*/}" = "$zip_name" ] || fail "the package is named ${zip##*/}, expected $zip_name"
else
  "$CPACK_COMMAND" --config "$UPDATER_BUILD_DIR/CPackConfig.cmake" -B "$sandbox/cpack" \
    </dev/null >"$sandbox/cpack.txt" 2>&1 || { cat "$sandbox/cpack.txt" >&2; fail "cpack failed"; }
  zip=$sandbox/cpack/$zip_name
fi
[ -f "$zip" ] || fail "no package $zip"

# --- What the package holds ---------------------------------------------------------------------
unzip -Z1 "$zip" | LC_ALL=C sort >"$sandbox/entries.txt"
printf '%s\n' LEIAME.txt SHA256SUMS.txt Updater.exe Updater.ini.exemplo ZuZudu.exe |
  LC_ALL=C sort >"$sandbox/expected-entries.txt"
assert_same "$sandbox/expected-entries.txt" "$sandbox/entries.txt"
unpacked=$sandbox/Updater
unzip -q "$zip" -d "$unpacked"
cmp "$UPDATER_BUILD_DIR/Updater.exe" "$unpacked/Updater.exe" || fail "Updater.exe is not the build's"
cmp "$UPDATER_BUILD_DIR/ZuZudu.exe" "$unpacked/ZuZudu.exe" || fail "ZuZudu.exe is not the build's"

# --- SHA256SUMS.txt -----------------------------------------------------------------------------
sums=$unpacked/SHA256SUMS.txt
[ "$(grep -cvE $'^[0-9a-f]{64}  [A-Za-z0-9.]+\r$' "$sums")" -eq 0 ] ||
  fail "SHA256SUMS.txt has a line that is not \"<sha256>  <name>\" with CR LF: $(cat -A "$sums")"
[ "$(tail -c 2 "$sums" | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "SHA256SUMS.txt: last line end"
tr -d '\r' <"$sums" | sed -E 's/^[0-9a-f]{64}  //' | LC_ALL=C sort >"$sandbox/summed.txt"
grep -vxF SHA256SUMS.txt "$sandbox/expected-entries.txt" >"$sandbox/expected-summed.txt"
assert_same "$sandbox/expected-summed.txt" "$sandbox/summed.txt"
(cd "$unpacked" && sha256sum --strict --quiet -c SHA256SUMS.txt) >&2 ||
  fail "a checksum of SHA256SUMS.txt is wrong"

# --- The text files that Notepad opens ----------------------------------------------------------
check_notepad_text() {  # FILE
  local file=$1 name=${1##*/} text
  [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "$name: no UTF-8 mark"
  text=$(tail -c +4 "$file" | iconv -f UTF-8 -t UTF-8) || fail "$name is not UTF-8 after its mark"
  # Accents as Notepad must show them, not UTF-8 read as ANSI and written again ("Ã§").
  grep -q 'ç' <<<"$text" || fail "$name: no \"ç\""
  if grep -qE 'Ã[¡-¿]' <<<"$text"; then fail "$name: doubly encoded accents"; fi
  local lines lf cr
  lines=$(grep -c '' "$file")
  lf=$(tr -cd '\n' <"$file" | wc -c)
  cr=$(tr -cd '\r' <"$file" | wc -c)
  [ "$(grep -c $'\r$' "$file")" -eq "$lines" ] && [ "$lf" -eq "$lines" ] && [ "$cr" -eq "$lines" ] ||
    fail "$name: $lines lines, $lf LF, $cr CR: not every line ends with CR LF"
}
check_notepad_text "$unpacked/LEIAME.txt"
check_notepad_text "$unpacked/Updater.ini.exemplo"
[ "$(head -n 1 "$unpacked/LEIAME.txt" | tail -c +4 | tr -d '\r')" = "LEIAME - Updater $version" ] ||
  fail "LEIAME.txt does not begin with \"LEIAME - Updater $version\""
if grep -n '@[A-Za-z_]*@' "$unpacked/LEIAME.txt" >&2; then fail "LEIAME.txt: a placeholder left"; fi

# The guide's quotes against the program's string literals, and the example's settings against
# the program's table of settings.
python3 - "$unpacked" "$UPDATER_SOURCE_DIR/src" <<'PYTHON' || fail "the guide or the example settings disagree with the program"
import pathlib, re, sys

unpacked, src = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
problems = []

# Every C++ string literal of the program, adjacent literals joined as the compiler joins them.
token = re.compile(r'"(?:[^"\\\n]|\\.)*"|//[^\n]*|/\*.*?\*/|\'(?:[^\'\\\n]|\\.)*\'', re.S)
escapes = {'n': '\n', 'r': '\r', 't': '\t', '"': '"', "'": "'", '\\': '\\'}
def unescape(body):
    return re.sub(r'\\(.)', lambda m: escapes.get(m.group(1), m.group(0)), body)
literals = []
for path in sorted(list(src.rglob('*.cpp')) + list(src.rglob('*.h'))):
    code = path.read_text(encoding='utf-8')
    joined, end = None, None
    for m in token.finditer(code):
        if not m.group().startswith('"'):
            continue
        body = unescape(m.group()[1:-1])
        if joined is not None and code[end:m.start()].strip() == '':
            joined += body
        else:
            if joined is not None:
                literals.append(joined)
            joined = body
        end = m.end()
    if joined is not None:
        literals.append(joined)

# Each quote of the guide, its line breaks and indentation read as one blank; a lower-case
# <placeholder> stands for what the program inserts there, every other piece is its text.
guide = (unpacked / 'LEIAME.txt').read_bytes()[3:].decode('utf-8').replace('\r\n', '\n')
if guide.count('"') % 2:
    problems.append('LEIAME.txt: an odd number of double quotes')
quotes = [re.sub(r'\s*\n\s*', ' ', q) for q in re.findall(r'"([^"]*)"', guide)]
if len(quotes) < 20:
    problems.append(f'LEIAME.txt quotes only {len(quotes)} messages')
for quote in quotes:
    for piece in re.split(r'<[a-zà-ú -]+>', quote):
        if piece and not any(piece in literal for literal in literals):
            problems.append(f'LEIAME.txt quotes "{quote}": "{piece}" is not a text of the program')

# The settings: key, and the options (1 to 4) that need it, by the capability of the option
# that needs it (src/firebird/option.h says which options have each).
capabilities = dict(re.findall(r'constexpr bool (\w+)\(\) const \{ return IsOneOf\(\{([0-9, ]+)\}\); \}',
                               (src / 'firebird' / 'option.h').read_text(encoding='utf-8')))
table = re.findall(r'\{\s*"(\w+)"\s*,\s*&Credentials::\w+\s*,\s*&Option::(\w+)\s*\}',
                   (src / 'wizard' / 'credentials_file.cpp').read_text(encoding='utf-8'))
settings = [(key, [int(n) for n in capabilities.get(capability, '').split(',') if n.strip()])
            for key, capability in table]
if len(settings) < 5:
    problems.append(f'the table of settings in credentials_file.cpp was not read: {settings}')
example = (unpacked / 'Updater.ini.exemplo').read_bytes()[3:].decode('utf-8').split('\r\n')
if '[credentials]' not in example:
    problems.append('Updater.ini.exemplo has no [credentials] line')
else:
    section = example[example.index('[credentials]') + 1:]
    found = []
    for i, line in enumerate(section):
        if line.startswith(';') or line == '':
            continue
        key, equals, value = line.partition('=')
        comment = section[i - 1] if i > 0 else ''
        options = re.search(r'\(opç(?:ão|ões) ([0-9, e]+)\)$', comment)
        if not equals or value != '':
            problems.append(f'Updater.ini.exemplo: "{line}" is not "Key=" with an empty value')
        if not comment.startswith('; ') or not options:
            problems.append(f'Updater.ini.exemplo: {key} lacks a comment line ending "(opções ...)"')
            continue
        found.append((key, [int(d) for d in re.findall(r'\d', options.group(1))]))
    if found != settings:
        problems.append(f'Updater.ini.exemplo has {found}, the program reads {settings}')

for problem in problems:
    print(problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON

# --- The packaged programs under Wine, from the unpacked folder ---------------------------------
# Up to the menu: an option that is not 1 to 4, as the menu test types it.
printf '9\r\n\r\n' >"$sandbox/menu-input.txt"
run_in "$unpacked" "$sandbox/menu-input.txt" "$unpacked/Updater.exe"
[ "$RUN_STATUS" -eq 1 ] || fail "menu: exit status $RUN_STATUS, expected 1"
sed "s/@VERSION@/$version/" "$EXPECTED/menu_invalid_option.txt" >"$sandbox/menu-expected.txt"
assert_same "$sandbox/menu-expected.txt" "$unpacked/console.txt"

# The example settings file as the program reads it: option 1 (the FIREBIRD start) with a
# firebird.conf and a "package" that is no zip, started from a copy of the unpacked folder.
settings_case() {  # NAME: a copy of the package with the inputs of option 1; prints its folder
  local site=$sandbox/$1
  cp -r "$unpacked" "$site"
  rm -f "$site"/console.* "$site"/stderr.txt "$site"/Updater-*.log
  : >"$site/firebird.conf"
  echo "isto não é um zip" >"$site/fb3.zip"
  printf '\r\n\r\n' >"$site/input.txt"
  echo "$site"
}
site=$(settings_case example-as-shipped)
cp "$site/Updater.ini.exemplo" "$site/Updater.ini"
run_in "$site" "$site/input.txt" "$site/Updater.exe" FIREBIRD fb3.zip
[ "$RUN_STATUS" -eq 1 ] || fail "example as shipped: exit status $RUN_STATUS, expected 1"
assert_contains "$site/console.txt" \
  "Exception: Configuração LegacySysdbaPassword ausente ou inválida em $(winpath "$site")\\Updater.ini (seção [credentials])"

site=$(settings_case example-filled-in)
sed -E 's/^([A-Za-z]+)=\r$/\1=Senha2026\r/' "$site/Updater.ini.exemplo" >"$site/Updater.ini"
[ "$(grep -c '=Senha2026' "$site/Updater.ini")" -eq 5 ] || fail "the example did not take 5 values"
run_in "$site" "$site/input.txt" "$site/Updater.exe" FIREBIRD fb3.zip
[ "$RUN_STATUS" -eq 1 ] || fail "example filled in: exit status $RUN_STATUS, expected 1"
assert_not_contains "$site/console.txt" "Configuração"
assert_contains "$site/console.txt" "Pacote zip"
assert_contains "$site/console.txt" "inválido ou danificado"
assert_contains "$site/console.txt" "Nada foi alterado."

# ZuZudu.exe starts: called without its three files, it shows how to call it.
run_in "$unpacked" /dev/null "$unpacked/ZuZudu.exe"
[ "$RUN_STATUS" -eq 2 ] || fail "ZuZudu.exe without arguments: exit status $RUN_STATUS, expected 2"
iconv -f CP850 -t UTF-8 <"$unpacked/stderr.txt" | grep -qF 'Uso: ZuZudu.exe' ||
  fail "ZuZudu.exe without arguments: $(cat "$unpacked/stderr.txt")"

echo "package: ok"
