#!/usr/bin/env bash
# The reader of the look at the texts against the size of isql's answer: the same column read
# with 100 000 and with 3 000 000 values; wall time and peak memory of each (GNU time). See
# bench/README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${RUNS:-5}
cmake --preset native >/dev/null
cmake --build --preset native --target updater_firebird updater_host updater_text >/dev/null
work=$root/build/bench/text_look
mkdir -p "$work"
g++ -std=c++20 -O2 -DNDEBUG -I"$root/src" "$root/bench/text_look/text_look_bench.cpp" \
  "$root/build/native/libupdater_firebird.a" "$root/build/native/libupdater_host.a" \
  "$root/build/native/libupdater_text.a" -o "$work/text_look_bench"
for values in 100000 3000000; do
  "$work/text_look_bench" "$values"
  rm -f "$work/times.$values"
  for i in $(seq 0 "$runs"); do  # run 0 warms up and is not counted
    /usr/bin/time -f '%e %M' -a -o "$work/times.$values" "$work/text_look_bench" "$values" >/dev/null
  done
  tail -n +2 "$work/times.$values" | sort -n | awk -v n="$values" '
    { wall[NR] = $1; if ($2 > peak) peak = $2 }
    END { printf "%s values: wall %.2f s (median), peak memory %.1f MB\n", n, wall[int((NR + 1) / 2)], peak / 1024 }'
done
