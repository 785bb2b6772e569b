#!/usr/bin/env bash
# The zip extraction benchmark (see bench/README.md): the program's extraction against Debian's
# `unzip -o -q` on the same 300 MB archive, in turns, with wall time and peak memory of each run.
#   bash bench/zip/run.sh            # 5 pairs of runs after one warm-up pair
#   RUNS=9 bash bench/zip/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${BENCH_DIR:-$root/build/bench/zip}
runs=${RUNS:-5}
mkdir -p "$work"
cd "$work"

# The extraction as the program has it, on a Linux file system (same optimisation as the
# native build).
g++ -std=c++20 -O2 -DNDEBUG -I"$root/src" -I"$root/bench/zip" \
  "$root/bench/zip/extract_main.cpp" "$root/bench/zip/posix_files.cpp" \
  "$root/src/package/zip_extract.cpp" "$root/src/package/zip_reader.cpp" \
  "$root/src/text/text_codec.cpp" "$root/src/host/path_parts.cpp" -lz -o zip_extract_bench

if [ ! -f mixed.zip ]; then
  echo "making the archive (once; kept in $work)"
  rm -rf tree
  python3 "$root/bench/zip/make_archive.py" tree mixed.zip
  rm -rf tree
fi
entries=$(unzip -Z1 mixed.zip | wc -l)
largest=$(unzip -Zl mixed.zip | awk '$1 ~ /^-/ { if ($4 > max) max = $4 } END { print max }')
echo "archive: $(( $(stat -c %s mixed.zip) / 1000000 )) MB, $entries entries, largest entry $((largest / 1000000)) MB"

# Both must give the same tree.
rm -rf out.unzip out.program
mkdir out.program  # the program extracts into an existing folder
unzip -o -q mixed.zip -d out.unzip
./zip_extract_bench mixed.zip out.program
diff -r out.unzip out.program >/dev/null || { echo "the two extractions differ" >&2; exit 1; }

measure() {  # OUTPUT_FILE COMMAND...: appends "wall_seconds peak_kb"
  local out=$1; shift
  /usr/bin/time -f '%e %M' -a -o "$out" "$@"
}
rm -f times.unzip times.program
for i in $(seq 0 "$runs"); do  # pair 0 warms up and is not counted
  measure times.unzip unzip -o -q mixed.zip -d out.unzip
  measure times.program ./zip_extract_bench mixed.zip out.program
done

python3 - "$runs" <<'EOF'
import statistics, sys
runs = int(sys.argv[1])
def read(name):
    rows = [line.split() for line in open(name) if line.strip()]
    return [(float(w), int(kb)) for w, kb in rows][1:]  # without the warm-up
unzip, program = read("times.unzip"), read("times.program")
ratios = [p[0] / u[0] for p, u in zip(program, unzip)]
med = statistics.median
print(f"pairs counted: {runs}")
print(f"unzip -o -q   wall s: median {med(w for w, _ in unzip):.2f}  (min {min(w for w, _ in unzip):.2f}, max {max(w for w, _ in unzip):.2f})  peak {max(kb for _, kb in unzip) / 1024:.1f} MB")
print(f"program       wall s: median {med(w for w, _ in program):.2f}  (min {min(w for w, _ in program):.2f}, max {max(w for w, _ in program):.2f})  peak {max(kb for _, kb in program) / 1024:.1f} MB")
print(f"ratio program/unzip (pair by pair): median {med(ratios):.2f}  (min {min(ratios):.2f}, max {max(ratios):.2f})  goal <= 1.20")
EOF
