#!/usr/bin/env bash
# Builds and runs the command runner benchmark under Wine: bench/runner/run.sh [MEBIBYTES]
# (default 200). The figures go to the terminal; the runner's console echo is discarded.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cd "$source_dir"
cmake --preset windows >/dev/null
cmake --build --preset windows -j2 --target bench_runner >/dev/null
export WINEPREFIX=$source_dir/build/windows/wineprefix WINEDEBUG=-all LC_ALL=pt_BR.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY
bash tests/wine/prefix.sh start
trap 'bash tests/wine/prefix.sh stop' EXIT
wine build/windows/bench/runner_bench.exe "${1:-200}" >/dev/null
