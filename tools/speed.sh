#!/usr/bin/env bash
# speed.sh [BUILD_DIR] [RUNS]: the speed figures of the Performance notes, measured side by side
# in one run: bench (depth 9), perft 6 and perft --bulk 6 of both builds, and Debian's stockfish
# (one thread) counting perft 6 from the start position. Every figure is the median of RUNS runs
# (default 5) in seconds of processor time, with the instruction count of one run under
# callgrind next to it (CALLGRIND=0 leaves the counts out; they take about a minute each, run
# CALLGRIND_JOBS (default 4) at a time after the timed rounds).
#
# BASELINE=COMMIT builds that commit in a temporary worktree (or BASELINE=DIR takes an existing
# build directory) and times it in the same rounds, alternating which of the two runs first;
# each round gives the ratio new / baseline, and the median of those pair ratios is printed.
# The bulk count is paired with stockfish the same way, and bench32 with bench.
# PIN=CPU runs everything on that processor (taskset -c CPU).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
stockfish=${STOCKFISH:-/usr/games/stockfish}
callgrind=${CALLGRIND:-1}
jobs=${CALLGRIND_JOBS:-4}
work=$(mktemp -d)
repo=$(cd "$(dirname "$0")/.." && pwd)
base_tree=""
cleanup() {
  if [ -n "$base_tree" ]; then git -C "$repo" worktree remove --force "$base_tree" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
pin=()
if [ -n "${PIN:-}" ]; then pin=(taskset -c "$PIN"); fi

base=""
if [ -n "${BASELINE:-}" ]; then
  if [ -x "$BASELINE/bench" ]; then
    base=$(cd "$BASELINE" && pwd)
  else
    base_tree=$work/baseline-tree
    echo "building $BASELINE in a temporary worktree ..." >&2
    git -C "$repo" worktree add --detach "$base_tree" "$BASELINE" >/dev/null 2>&1
    cmake -S "$base_tree" -B "$base_tree/build" -DCMAKE_BUILD_TYPE=Release >"$work/base-build.log" 2>&1
    cmake --build "$base_tree/build" -j 4 --target bench bench32 perft perft32 >>"$work/base-build.log" 2>&1 ||
      { cat "$work/base-build.log" >&2; exit 1; }
    base=$base_tree/build
  fi
fi

# The benchmarks: name, then the command below a build directory.
names=(bench bench32 perft perft32 bulk bulk32)
declare -A command=(
  [bench]="bench 9" [bench32]="bench32 9" [perft]="perft 6" [perft32]="perft32 6"
  [bulk]="perft --bulk 6" [bulk32]="perft32 --bulk 6")

# Whether a build has a benchmark (an older perft has no --bulk).
has() { local dir=$1 name=$2; set -- ${command[$name]}; "$dir/$1" "${@:2:$#-2}" 1 >/dev/null 2>&1; }

user_seconds() { (cd "$work" && /usr/bin/time -f %U -o "$work/time" "${pin[@]}" "$@" >/dev/null) && cat "$work/time"; }
run_in() { local dir=$1 name=$2; set -- ${command[$name]}; user_seconds "$dir/$1" "${@:2}"; }

stockfish_perft() {
  rm -f "$work/sf.out"
  { echo "setoption name Threads value 1"; echo "position startpos"; echo "go perft 6"; sleep 0.2
    while ! grep -q "Nodes searched" "$work/sf.out" 2>/dev/null; do sleep 0.05; done; echo quit; } |
    "${pin[@]}" /usr/bin/time -f %U -o "$work/sf.time" "$stockfish" > "$work/sf.out"
  cat "$work/sf.time"
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {if (NR % 2) print v[(NR+1)/2]; else printf "%.4g\n", (v[NR/2]+v[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f", (b > 0 ? a / b : 0)}'; }

declare -A new_t base_t pair sf_t
active=()
for name in "${names[@]}"; do has "$build" "$name" && active+=("$name"); done
with_sf=0
if [ -x "$stockfish" ] && has "$build" bulk; then with_sf=1; fi

for ((i = 0; i < runs; i++)); do
  for name in "${active[@]}"; do
    paired=0
    if [ -n "$base" ] && has "$base" "$name"; then paired=1; fi
    if ((paired && i % 2)); then b=$(run_in "$base" "$name"); fi
    t=$(run_in "$build" "$name")
    if ((paired && !(i % 2))); then b=$(run_in "$base" "$name"); fi
    new_t[$name]+="$t "
    if ((paired)); then base_t[$name]+="$b "; pair[$name]+="$(ratio "$t" "$b") "; fi
    if [ "$name" = bulk ] && ((with_sf)); then
      s=$(stockfish_perft)
      sf_t[stockfish]+="$s "; pair[bulk/stockfish]+="$(ratio "$t" "$s") "
    fi
  done
  if [ -n "${new_t[bench32]:-}" ]; then
    set -- ${new_t[bench]} && b64=${!#}; set -- ${new_t[bench32]} && b32=${!#}
    pair[bench32/bench]+="$(ratio "$b32" "$b64") "
  fi
  echo "round $((i + 1)) of $runs done" >&2
done

# Instruction counts: one run of each benchmark under callgrind, a few at a time.
declare -A count
if [ "$callgrind" != 0 ] && command -v valgrind >/dev/null; then
  todo=()
  for name in "${active[@]}"; do
    todo+=("new $build $name")
    if [ -n "$base" ] && has "$base" "$name"; then todo+=("base $base $name"); fi
  done
  running=0
  for item in "${todo[@]}"; do
    set -- $item
    tag=$1 dir=$2 name=$3
    set -- ${command[$name]}
    (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$dir/$1" "${@:2}" \
       >/dev/null 2>"$work/cg-$tag-$name") &
    running=$((running + 1))
    if ((running >= jobs)); then wait -n; running=$((running - 1)); fi
  done
  wait
  for item in "${todo[@]}"; do
    set -- $item
    count[$1-$3]=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/cg-$1-$3")
  done
fi

printf '%-8s %9s %15s   %9s %15s   %s\n' benchmark median instructions baseline instructions "pair ratio (median)"
for name in "${active[@]}"; do
  bm=-; bc=-; pr=-
  if [ -n "${base_t[$name]:-}" ]; then
    bm=$(median <<<"${base_t[$name]}"); bc=${count[base-$name]:--}; pr=$(median <<<"${pair[$name]}")
  fi
  printf '%-8s %8ss %15s   %8ss %15s   %s\n' "$name" "$(median <<<"${new_t[$name]}")" "${count[new-$name]:--}" \
    "$bm" "$bc" "$pr"
done
if [ -n "${sf_t[stockfish]:-}" ]; then
  printf '%-8s %8ss %15s   (go perft 6, Threads 1)\n' stockfish "$(median <<<"${sf_t[stockfish]}")" -
fi
for k in bulk/stockfish bench32/bench; do
  if [ -n "${pair[$k]:-}" ]; then printf '%-15s pair ratio median %s   (ratios: %s)\n' "$k" "$(median <<<"${pair[$k]}")" "${pair[$k]}"; fi
done
for name in "${active[@]}"; do
  if [ -n "${pair[$name]:-}" ]; then printf '%-8s ratios: %s\n' "$name" "${pair[$name]}"; fi
done
