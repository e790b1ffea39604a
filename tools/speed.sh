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
# PIN=CPU runs everything on that processor (taskset -c CPU). BENCH_DEPTH and PERFT_DEPTH (9
# and 6) change the depths, for a quick look; the plots assume the defaults.
#
# The first line (# date, commit, rounds, baseline) and the lines "NAME median SECONDS s" let
# tools/plots/plot.py speed draw a saved output; the baseline's lines are named base-NAME, and
# the pair ratios follow on lines of their own ("pair NAME median RATIO").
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
base_name=""
if [ -n "${BASELINE:-}" ]; then
  if [ -x "$BASELINE/bench" ]; then
    base=$(cd "$BASELINE" && pwd)
    base_name=${BASELINE_COMMIT:-unknown}
  else
    base_name=$(git -C "$repo" rev-parse --short "$BASELINE")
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
bd=${BENCH_DEPTH:-9} pd=${PERFT_DEPTH:-6}
declare -A command=(
  [bench]="bench $bd" [bench32]="bench32 $bd" [perft]="perft $pd" [perft32]="perft32 $pd"
  [bulk]="perft --bulk $pd" [bulk32]="perft32 --bulk $pd")

# Whether a build has a benchmark (an older perft has no --bulk).
has() { local dir=$1 name=$2; set -- ${command[$name]}; (cd "$work" && "$dir/$1" "${@:2:$#-2}" 1 >/dev/null 2>&1); }

# Processor time in seconds: perf's task-clock (to the microsecond) where perf may count it,
# else the user time of /usr/bin/time (to the hundredth).
if perf stat -x, -e task-clock -o /dev/null true >/dev/null 2>&1; then
  timed() { local out=$1; shift; perf stat -x, -e task-clock -o "$out.perf" "$@" && awk -F, '/task-clock/ {printf "%.3f\n", $1 / 1000}' "$out.perf" > "$out"; }
else
  timed() { local out=$1; shift; /usr/bin/time -f %U -o "$out" "$@"; }
fi
user_seconds() { (cd "$work" && timed "$work/time" "${pin[@]}" "$@" >/dev/null) && cat "$work/time"; }
run_in() { local dir=$1 name=$2; set -- ${command[$name]}; user_seconds "$dir/$1" "${@:2}"; }

# Stockfish's processor time for a whole session that counts perft DEPTH. Most of a session with
# depth 1 is its start-up (reading its network), which is taken off for the second ratio.
stockfish_perft() {
  rm -f "$work/sf.out"
  { echo "setoption name Threads value 1"; echo "position startpos"; echo "go perft $1"; sleep 0.2
    while ! grep -q "Nodes searched" "$work/sf.out" 2>/dev/null; do sleep 0.05; done; echo quit; } |
    timed "$work/sf.time" "${pin[@]}" "$stockfish" > "$work/sf.out"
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
      s=$(stockfish_perft "$pd")
      s1=$(stockfish_perft 1)
      sf_t[stockfish]+="$s "; sf_t[stockfish-start]+="$s1 "; pair[bulk/stockfish]+="$(ratio "$t" "$s") "
      pair[bulk/stockfish-count]+="$(ratio "$t" "$(awk -v a="$s" -v b="$s1" 'BEGIN {print a - b}')") "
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

# The last commit that changed what is measured (the engine, the two tools, the build), not one
# that changed only documentation or tests.
commit=$(git -C "$repo" log -1 --format=%h -- src tools/bench.cpp tools/perft.cpp CMakeLists.txt cmake 2>/dev/null || true)
echo "# date $(date -u +%Y-%m-%dT%H:%MZ) commit ${commit:-unknown} rounds $runs baseline $base_name"
line() {  # name, runs, instruction count
  printf '%-12s median %s s   instructions %s   (runs: %s)\n' "$1" "$(median <<<"$2")" "${3:--}" "$2"
}
for name in "${active[@]}"; do line "$name" "${new_t[$name]}" "${count[new-$name]:-}"; done
for name in "${active[@]}"; do
  if [ -n "${base_t[$name]:-}" ]; then line "base-$name" "${base_t[$name]}" "${count[base-$name]:-}"; fi
done
if [ -n "${sf_t[stockfish]:-}" ]; then
  printf "%-12s median %s s   (go perft $pd, Threads 1; runs: %s)\n" stockfish "$(median <<<"${sf_t[stockfish]}")" \
    "${sf_t[stockfish]}"
  printf "%-12s median %s s   (the same session with go perft 1; runs: %s)\n" stockfish-start \
    "$(median <<<"${sf_t[stockfish-start]}")" "${sf_t[stockfish-start]}"
fi
for name in "${active[@]}" bulk/stockfish bulk/stockfish-count bench32/bench; do
  if [ -n "${pair[$name]:-}" ]; then
    what="new / baseline"
    case $name in bulk/stockfish) what="perft --bulk $pd / stockfish's session" ;;
      bulk/stockfish-count) what="perft --bulk $pd / stockfish's session less its start-up" ;; bench32/bench) what="bench32 / bench" ;; esac
    printf 'pair %-20s median %s   (%s, ratio of each round: %s)\n' "$name" "$(median <<<"${pair[$name]}")" "$what" \
      "${pair[$name]}"
  fi
done
