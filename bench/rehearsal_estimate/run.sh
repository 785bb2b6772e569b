#!/usr/bin/env bash
# The night's estimate against the night: RUNS times (default 3) the end-to-end rehearsal of a
# database with a table of a million rows, then option 4 on the same site, each pair with the
# estimate held to 25 % of option 4's time from its first step; prints every pair and the
# median of estimate / option 4. Needs the windows build and package (see README, Release).
#
#   bash bench/rehearsal_estimate/run.sh [BUILD_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build/windows}
runs=${RUNS:-3}
ratios=()
failed=0
for i in $(seq "$runs"); do
  log=$(mktemp)
  if ! E2E_BENCHMARK=1 flock /tmp/updater-integration.lock \
      bash "$source_dir/tests/e2e/run.sh" --rehearsal-estimate "$build" >"$log" 2>&1; then
    failed=1
  fi
  line=$(grep -a "the night's estimate: " "$log" | tail -1)
  echo "run $i: ${line#*: }"
  estimate=$(sed -n "s/.*the night's estimate: \([0-9]*\) s; option 4 took \([0-9]*\) s.*/\1 \2/p" <<<"$line")
  [ -n "$estimate" ] && ratios+=("$(python3 -c 'import sys; e, r = map(int, sys.argv[1:]); print(f"{e / r:.3f}")' $estimate)")
  rm -f "$log"
done
python3 -c 'import statistics, sys; r = sorted(map(float, sys.argv[1:])); print(f"estimate / option 4: {r}, median {statistics.median(r):.3f} (goal: 0.75 to 1.25)")' "${ratios[@]}"
exit "$failed"
