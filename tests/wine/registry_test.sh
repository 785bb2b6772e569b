#!/usr/bin/env bash
# Registry reads under Wine: the text of a value below HKEY_LOCAL_MACHINE as the Windows host
# reads it (text kinds unexpanded, other kinds refused, a missing value empty, a missing key
# absent), and the two views of a 64-bit program: the plain key path reaches the 64-bit view,
# WOW6432Node the 32-bit one. The keys are removed again at the end: the prefix is shared.
source "$(dirname "$0")/lib.sh"

calls=$TEST_PROGRAMS/host_file_calls.exe
site=$(new_sandbox registry)
key='Software\Firebird Project\Firebird Server\Instances'
key32='SOFTWARE\WOW6432Node\Firebird Project\Firebird Server\Instances'

reg() { wine reg "$@" </dev/null >/dev/null 2>&1; }
remove_keys() {
  reg delete 'HKLM\Software\Firebird Project' /f || true
  reg delete 'HKLM\Software\Firebird Project' /f /reg:32 || true
}
trap remove_keys EXIT
remove_keys

reg add "HKLM\\$key" /v DefaultInstance /t REG_SZ /d 'C:\Program Files\Firebird\Firebird_2_1\' /f
reg add "HKLM\\$key" /v Expandido /t REG_EXPAND_SZ /d '%ProgramFiles%\Firebird\Firebird_2_1\' /f
reg add "HKLM\\$key" /v Numero /t REG_DWORD /d 5 /f
reg add "HKLM\\$key" /v Lista /t REG_MULTI_SZ /d 'a\0b' /f
reg add "HKLM\\$key" /v Vazio /t REG_SZ /f
reg add "HKLM\\$key" /v DefaultInstance /t REG_SZ /d 'D:\FB32\Firebird_2_1\' /f /reg:32

run_in "$site" /dev/null "$calls" \
  registry "$key" DefaultInstance registry "$key" Expandido registry "$key" Numero \
  registry "$key" Lista registry "$key" Vazio registry "$key" Ausente \
  registry "$key32" DefaultInstance registry 'Software\Firebird Project\Nada' DefaultInstance
cat >"$site/expected.txt" <<'OUT'
Text:[C:\Program Files\Firebird\Firebird_2_1\]
Text:[%ProgramFiles%\Firebird\Firebird_2_1\]
NotText
NotText
Text:[]
Text:[]
Text:[D:\FB32\Firebird_2_1\]
KeyAbsent
OUT
assert_same "$site/expected.txt" "$site/console.txt"

# Without the 64-bit key, only the WOW6432Node path finds the 32-bit one.
reg delete 'HKLM\Software\Firebird Project' /f
run_in "$site" /dev/null "$calls" registry "$key" DefaultInstance registry "$key32" DefaultInstance
printf 'KeyAbsent\nText:[D:\\FB32\\Firebird_2_1\\]\n' >"$site/expected.txt"
assert_same "$site/expected.txt" "$site/console.txt"

# The installation folder as the program finds it. Wine sets ProgramFiles itself in every
# process, but a ProgramFiles(x86) set by the parent process is kept: cmd sets it to a folder
# whose Firebird subfolder lacks Firebird_2_1, so that the registry decides.
mkdir -p "$site/pf86/Firebird" "$site/pf86-kit/Firebird/Firebird_2_1" "$site/pf86-vazio"
with_x86() {  # FOLDER PROGRAM [ARGS...]: the command that starts PROGRAM with that variable
  local folder=$1; shift
  echo "set ProgramFiles(x86)=$(winpath "$folder")&& $*"
}
discover() {  # FOLDER: prints GetDirInstall's result with ProgramFiles(x86) set to FOLDER
  run_in "$site" /dev/null cmd /c "$(with_x86 "$1" "$(winpath "$calls")" discover)"
  cat "$site/console.txt"
}
expect_discovery() {  # FOLDER EXPECTED
  local found
  found=$(discover "$1")
  [ "$found" = "$2" ] || fail "GetDirInstall gave '$found', expected '$2'"
}

remove_keys
expect_discovery "$site/pf86-kit" "[$(winpath "$site")\\pf86-kit\\Firebird]"
expect_discovery "$site/pf86-vazio" "[$(winpath "$site")\\pf86-vazio\\Firebird]"
expect_discovery "$site/pf86" "[]"

reg add "HKLM\\$key" /v DefaultInstance /t REG_SZ /d '  "C:\Program Files\Firebird\Firebird_2_1\"  ' /f
run_in "$site" /dev/null "$calls" registry "$key" DefaultInstance
printf 'Text:[  "C:\\Program Files\\Firebird\\Firebird_2_1\\"  ]\n' >"$site/expected.txt"
assert_same "$site/expected.txt" "$site/console.txt"
expect_discovery "$site/pf86" '[C:\Program Files\Firebird\]'
expect_discovery "$site/pf86-kit" "[$(winpath "$site")\\pf86-kit\\Firebird]"

reg add "HKLM\\$key" /v DefaultInstance /t REG_SZ /d 'D:\FB\Firebird_2_1' /f
expect_discovery "$site/pf86" '[]'

reg delete "HKLM\\$key" /v DefaultInstance /f
reg add "HKLM\\$key" /v DefaultInstance /t REG_SZ /d 'D:\FB32\Firebird_2_1\' /f /reg:32
expect_discovery "$site/pf86" '[D:\FB32\]'

reg add "HKLM\\$key" /v DefaultInstance /t REG_DWORD /d 21 /f
expect_discovery "$site/pf86" "ERegistryException: Invalid data type for 'DefaultInstance'"

# Another version ends the run before the banner, in the menu start and the "FIREBIRD" start.
reg add "HKLM\\$key" /v DefaultInstance /t REG_SZ /d 'C:\Program Files\Firebird\Firebird_2_5\' /f
cat >"$site/expected.txt" <<'OUT'
Exception: O Firebird instalado como DefaultInstance não é da versão 2.1.
Versão encontrada: C:\Program Files\Firebird\Firebird_2_5\

Pressione <ENTER> para fechar.
OUT
for start in "" FIREBIRD; do
  run=$(new_sandbox registry-run)
  run_in "$run" /dev/null cmd /c "$(with_x86 "$site/pf86" "$(winpath "$UPDATER_EXE")" $start)"
  [ "$RUN_STATUS" -eq 1 ] || fail "exit status $RUN_STATUS, expected 1 (start '$start')"
  assert_same "$site/expected.txt" "$run/console.txt"
  run_log_text "$run" >"$run/log.txt"
  [ "$(wc -l <"$run/log.txt")" -eq 2 ] || fail "the run log holds more than the failure: $(cat "$run/log.txt")"
  grep -qE '^[0-9]{2}.[0-9]{2}.[0-9]{4} [0-9]{2}.[0-9]{2}.[0-9]{2} Exception: O Firebird instalado como DefaultInstance não é da versão 2\.1\.$' "$run/log.txt" ||
    fail "unexpected first log line: $(head -1 "$run/log.txt")"
  [ "$(sed -n 2p "$run/log.txt")" = 'Versão encontrada: C:\Program Files\Firebird\Firebird_2_5\' ] ||
    fail "unexpected second log line: $(sed -n 2p "$run/log.txt")"
done
echo "registry: ok"
