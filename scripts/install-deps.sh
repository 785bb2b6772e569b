#!/usr/bin/env bash
# Installs everything the build, the tests and the demonstration need on a Debian 12 machine.
# Runs as root, or as a user who may use sudo (asked only when packages are missing). Packages
# already present are not fetched again.
set -euo pipefail
packages=(
  cmake ninja-build g++ libgtest-dev zlib1g-dev zip unzip python3
  wine wine64 g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64-x86-64 libz-mingw-w64-dev
  firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
      echo "install-deps.sh: missing packages (${missing[*]}); run as root or install sudo" >&2
      exit 1
    }
    as_root=(sudo)
  fi
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
