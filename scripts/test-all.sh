#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: the unit tests (native) and the
# integration tests of Updater.exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows
