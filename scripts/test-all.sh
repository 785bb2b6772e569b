#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: the unit tests (native, strict and
# under the sanitizers) and the integration tests of Updater.exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# The unit tests twice: with more warnings as errors, and under the address and undefined
# behaviour sanitizers.
for preset in strict sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows
