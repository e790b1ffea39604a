#!/usr/bin/env bash
# Counts the instructions a program runs, with callgrind, also for a program that runs under an
# emulator's loader (wine): valgrind follows the loader into the programs it starts, and the count
# printed is that of the process started with the command line given (wine's own helpers, the
# wineserver and the prefix's start-up, are counted apart and left out).
#
#   tools/instructions.sh build/bench 9
#   WINEDEBUG=-all tools/instructions.sh /usr/lib/wine/wine64 build-cross/mingw-x86_64/bench.exe 9
#
# Prints "instructions N" (the process's Ir). A process's start-up is in N: for a figure of the
# program's work alone, take the difference of two runs (bench 9 less bench 1).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: tools/instructions.sh PROGRAM [ARG...]" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$out/cg.%p" "$@" > "$out/stdout" 2> "$out/stderr" \
  || { cat "$out/stderr" >&2; exit 1; }
cat "$out/stdout"
# The process whose command line is the one given (the first such: wine's loader re-executes
# itself through its preloader in the same process).
for f in "$out"/cg.*; do
  [ -s "$f" ] || continue
  if [ "$(grep -m1 '^cmd:' "$f" | sed 's/^cmd: *//')" = "$*" ]; then
    echo "instructions $(grep -m1 '^summary:' "$f" | cut -d' ' -f2)"
    exit 0
  fi
done
echo "no callgrind output of the process $*" >&2
exit 1
