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
echo "registry: ok"
