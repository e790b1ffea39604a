#!/usr/bin/env bash
# The bench of every target's build, each program once a round, in turn, on one core: prints
# "ROUND TARGET PROCESSOR_SECONDS WALL_SECONDS" per run (processor time: user plus system of the
# process, as /usr/bin/time reports it). Takes the builds of build/ (the Linux x86 programs),
# build-cross/ (tools/cross.sh: wine and qemu run them) and build-web/package (tools/web/build.sh:
# the Node CLI); a target whose build is missing is left out. docs/performance.md has the figures.
#
#   ROUNDS=7 CORE=13 tools/target_bench.sh > targets.txt
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$PWD/build-cross/wine-prefix}
targets=(linux64 linux32 win64 win32 arm64 armhf node)
command_of() {
  case $1 in
    linux64) echo "build/bench" ;;
    linux32) echo "build/bench32" ;;
    win64) echo "/usr/lib/wine/wine64 build-cross/mingw-x86_64/bench.exe" ;;
    win32) echo "/usr/lib/wine/wine build-cross/mingw-i686/bench.exe" ;;
    arm64) echo "qemu-aarch64 build-cross/aarch64-linux-gnu/bench" ;;
    armhf) echo "qemu-arm build-cross/arm-linux-gnueabihf/bench" ;;
    node) echo "node build-web/package/bin/zelvan.js bench" ;;
  esac
}
present=()
for t in "${targets[@]}"; do
  read -r -a words <<< "$(command_of "$t")"
  program=${words[-1]}
  [ "$t" = node ] && program=${words[1]}
  [ -e "$program" ] && present+=("$t")
done
times=$(mktemp)
trap 'rm -f "$times"' EXIT
for round in $(seq 1 "${ROUNDS:-5}"); do
  for t in "${present[@]}"; do
    # shellcheck disable=SC2046
    /usr/bin/time -f "%U %S %e" -o "$times" taskset -c "${CORE:-0}" $(command_of "$t") > /dev/null
    read -r user system wall < "$times"
    echo "$round $t $(python3 -c "print(round($user + $system, 2))") $wall"
  done
done
