#!/usr/bin/env bash
# Builds and runs the command runner benchmarks under Wine:
#   bench/runner/run.sh [MEBIBYTES]           one child through the runner (default 200 MiB)
#   bench/runner/run.sh run [MEBIBYTES [N]]   a whole run: N children (default 3 of 50 MiB)
#                                             and the save of the run log
# The figures go to the terminal; the runner's console echo is discarded.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cd "$source_dir"
cmake --preset windows >/dev/null
cmake --build --preset windows -j2 --target bench_runner >/dev/null
export WINEPREFIX=$source_dir/build/windows/wineprefix WINEDEBUG=-all LC_ALL=pt_BR.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY
bash tests/wine/prefix.sh start
trap 'bash "$source_dir/tests/wine/prefix.sh" stop' EXIT
if [ "${1:-}" = run ]; then
  cd build/windows/bench   # the run log is written to the current folder, then deleted
  wine ./run_log_bench.exe "${2:-50}" "${3:-3}" >/dev/null
else
  wine build/windows/bench/runner_bench.exe "${1:-200}" >/dev/null
fi
