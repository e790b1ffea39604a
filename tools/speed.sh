#!/usr/bin/env bash
# speed.sh [BUILD_DIR] [RUNS]: the speed figures of the README's Performance section, measured
# side by side in one run: bench (depth 9) and perft 6 of both builds, alternating, and
# Debian's stockfish (one thread) counting perft 6 from the start position. Prints the median
# of RUNS runs (default 5) of each, in seconds of processor time. BASELINE=DIR adds the bench
# and perft of another build (an older commit's build directory) to the same rounds, and
# BASELINE_COMMIT names its commit in the first line. That line (# date, commit, rounds,
# baseline) lets tools/plots/plot.py speed draw a saved output.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
stockfish=${STOCKFISH:-/usr/games/stockfish}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

user_seconds() { /usr/bin/time -f %U "$@" 2>&1 >/dev/null | tail -1; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR + 1) / 2)]}'; }

stockfish_perft() {
  { echo "setoption name Threads value 1"; echo "position startpos"; echo "go perft 6"; sleep 0.2
    while ! grep -q "Nodes searched" "$work/sf.out" 2>/dev/null; do sleep 0.1; done; echo quit; } |
    /usr/bin/time -f %U -o "$work/sf.time" "$stockfish" > "$work/sf.out"
  cat "$work/sf.time"; rm -f "$work/sf.out"
}

# The last commit that changed what is measured (the engine, the two tools, the build), not one
# that changed only documentation or tests.
commit=$(cd "$(dirname "$0")/.." && git log -1 --format=%h -- src tools/bench.cpp tools/perft.cpp \
           CMakeLists.txt cmake 2>/dev/null || true)
echo "# date $(date -u +%Y-%m-%dT%H:%MZ) commit ${commit:-unknown} rounds $runs baseline ${BASELINE:+${BASELINE_COMMIT:-unknown}}"
declare -A times
for ((i = 0; i < runs; i++)); do
  for b in bench bench32; do times[$b]+="$(cd "$work" && user_seconds "$OLDPWD/$build/$b" 9) "; done
  for p in perft perft32; do times[$p]+="$(user_seconds "$build/$p" 6) "; done
  if [ -n "${BASELINE:-}" ]; then
    for b in bench bench32; do times[base-$b]+="$(cd "$work" && user_seconds "$BASELINE/$b" 9) "; done
    for p in perft perft32; do times[base-$p]+="$(user_seconds "$BASELINE/$p" 6) "; done
  fi
  if [ -x "$stockfish" ]; then times[stockfish]+="$(stockfish_perft) "; fi
done
for k in bench bench32 perft perft32 base-bench base-bench32 base-perft base-perft32 stockfish; do
  [ -n "${times[$k]:-}" ] || continue
  printf '%-10s median %s s   (runs: %s)\n' "$k" "$(tr ' ' '\n' <<<"${times[$k]}" | grep . | median)" "${times[$k]}"
done
