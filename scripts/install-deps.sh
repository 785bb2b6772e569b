#!/usr/bin/env bash
# Installs everything the build, the tests and the demonstration need on a Debian 12 machine.
# Runs as root, or as a user who may use sudo (asked only when packages are missing). Packages
# already present are not fetched again.
set -euo pipefail
packages=(
  cmake ninja-build g++ libgtest-dev zlib1g-dev zip unzip python3 locales
  wine wine64 g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64-x86-64 libz-mingw-w64-dev
  firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
)
# The locales the Wine tests run under: Wine takes the ANSI code page from LC_ALL, but converts
# arguments and file names through the glibc locale, which must exist for accented paths.
# pt_BR: code page 1252, as on the sites; pl_PL: code page 1250, a Windows that is not 1252.
locales=(pt_BR.UTF-8 pl_PL.UTF-8)

# Root runs the installs itself; another user through sudo, which it must have.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
need_root() {  # WHAT
  [ ${#as_root[@]} -eq 0 ] || command -v sudo >/dev/null || {
    echo "install-deps.sh: $1; run as root or install sudo" >&2
    exit 1
  }
}
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  need_root "missing packages (${missing[*]})"
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

available_locales=$(locale -a)
missing_locales=()
for l in "${locales[@]}"; do
  grep -qix "${l%.UTF-8}.utf8" <<<"$available_locales" || missing_locales+=("$l")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
  need_root "missing locales (${missing_locales[*]})"
  for l in "${missing_locales[@]}"; do
    grep -qx "$l UTF-8" /etc/locale.gen ||
      "${as_root[@]}" sed -i "s/^# *$l UTF-8\$/$l UTF-8/" /etc/locale.gen
    grep -qx "$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${as_root[@]}" locale-gen
fi
