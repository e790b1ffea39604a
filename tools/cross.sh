#!/usr/bin/env bash
# Builds the engines for the other platforms with the toolchain files of cmake/toolchains/, each
# into build-cross/<target>/, and with --test runs their tests under emulation:
#   mingw-x86_64         Windows x64   engine64.exe zelvan.exe  (wine64)
#   mingw-i686           Windows x86   engine32.exe zelvan.exe  (wine32)
#   aarch64-linux-gnu    Linux arm64   engine64 zelvan          (qemu-aarch64)
#   arm-linux-gnueabihf  Linux armhf   engine32 zelvan          (qemu-arm)
# Each target directory gets scripts run-engine and run-zelvan that start its programs through
# the emulator (every tool that takes an engine path takes them). The tests: the unit tests (ARM),
# every session of tests/sessions compared with the Linux x86-64 build's transcript (REFERENCE,
# default build/engine64; tests/cross_sessions.py), as many random sessions of the differential
# tester compared the same way (tools/differential.py, DIFFERENTIAL_SESSIONS, default 200, of
# seed DIFFERENTIAL_SEED, default 1), zelvan's answers to a round of its commands
# compared with those of the Linux x86-64 zelvan (ZELVAN_REFERENCE, default build/zelvan;
# tests/zelvan_cross.py), and the live sessions through a real pipe
# (tests/live_session.py: stop written after a delay during go infinite, lines in pieces), and
# for engine64.exe one game in xboard through polyglot (tools/gui/xboard_check.sh); then the
# packages: the Debian packages of arm64 and armhf (tools/package_check.sh) and the Windows zip
# (tools/package_windows.sh).
#
# usage: tools/cross.sh [--test] [TARGET...]     (JOBS sets the build's parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

run_tests=false
if [ "${1:-}" = --test ]; then run_tests=true; shift; fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(mingw-x86_64 mingw-i686 aarch64-linux-gnu arm-linux-gnueabihf)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
reference=${REFERENCE:-build/engine64}
zelvan_reference=${ZELVAN_REFERENCE:-build/zelvan}
# The differential tester's sessions per target (tools/differential.py), and their seed.
differential_sessions=${DIFFERENTIAL_SESSIONS:-200}
differential_seed=${DIFFERENTIAL_SEED:-1}
export WINEDEBUG=-all
# wine keeps its prefix (a Windows directory tree) here; the first start makes it.
export WINEPREFIX=${WINEPREFIX:-$root/build-cross/wine-prefix}

# The engine and the emulator of each target. wine's own loaders run the program in their own
# process (the wine command itself starts it through start.exe, a process apart).
engine_of() {
  case $1 in
    mingw-x86_64) echo "engine64.exe /usr/lib/wine/wine64" ;;
    mingw-i686) echo "engine32.exe /usr/lib/wine/wine" ;;
    aarch64-linux-gnu) echo "engine64 qemu-aarch64" ;;
    arm-linux-gnueabihf) echo "engine32 qemu-arm" ;;
    *) echo "unknown target $1" >&2; exit 2 ;;
  esac
}

mkdir -p "$root/build-cross"
status=0
for target in "${targets[@]}"; do
  read -r engine emulator <<< "$(engine_of "$target")"
  dir=$root/build-cross/$target
  echo "== cross build: $target ($engine)"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$target.cmake" \
        ${WARNINGS_AS_ERRORS:+-DWARNINGS_AS_ERRORS=$WARNINGS_AS_ERRORS} > "$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; exit 1; }
  cmake --build "$dir" -j "$jobs"
  zelvan=zelvan
  case $target in mingw-*) zelvan=zelvan.exe ;; esac
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$emulator" "$dir/$engine" > "$dir/run-engine"
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$emulator" "$dir/$zelvan" > "$dir/run-zelvan"
  chmod +x "$dir/run-engine" "$dir/run-zelvan"
  $run_tests || continue

  echo "== cross tests: $target"
  crlf=()
  case $target in mingw-*) crlf=(--crlf) ;; esac
  if compgen -G "$dir/tests/unit_tests*" > /dev/null; then
    for unit in "$dir"/tests/unit_tests*; do
      (cd "$dir/tests" && $emulator "$unit" --gtest_brief=1) || status=1
    done
  fi
  python3 tests/cross_sessions.py "$reference" "$dir/run-engine" tests/sessions "${crlf[@]}" || status=1
  # Random sessions against the reference, of a fixed seed: seed 1's first sessions hold cases
  # (1, 24, 32, ...) that Windows printed differently while a pipe without peek was read ahead
  # only from a search's first poll on (io/platform_windows.cpp).
  python3 tools/differential.py --seed "$differential_seed" --sessions "$differential_sessions" --jobs "$jobs" \
    --out "$dir/differential" "$reference" "$dir/run-engine" || status=1
  python3 tests/live_session.py "${crlf[@]}" "$dir/run-engine" || status=1
  # A 32-bit target offers a smaller table: the largest it offers must be one it gets.
  hash_most=()
  case $target in mingw-i686|arm-linux-gnueabihf) hash_most=(--hash-most) ;; esac
  python3 tests/zelvan_cross.py "$zelvan_reference" "$dir/run-zelvan" "${crlf[@]}" "${hash_most[@]}" || status=1
  python3 tests/zelvan_lines.py "$dir/run-zelvan" "${crlf[@]}" || status=1
  # The Debian package of an ARM target, checked as the host's packages are.
  case $target in *-linux-*) PACKAGE_CHECK_EMULATOR=$emulator tools/package_check.sh "$dir" || status=1 ;; esac
  # One real game in xboard through polyglot, which starts the engine as "wine engine64.exe".
  if [ "$target" = mingw-x86_64 ]; then
    gui_status=0
    GUI_CHECK_LAUNCHER=wine GUI_CHECK_DIR="$dir/gui-check" tools/gui/xboard_check.sh "$dir/$engine" || gui_status=$?
    if [ "$gui_status" = 77 ] && [ "${CI:-}" != true ]; then
      echo "== xboard game of $engine skipped: its packages are missing"
    elif [ "$gui_status" != 0 ]; then
      status=1
    fi
  fi
done
# The Windows zip, once both Windows programs are built.
if $run_tests && [ -x build-cross/mingw-x86_64/engine64.exe ] && [ -x build-cross/mingw-i686/engine32.exe ]; then
  echo "== Windows zip"
  tools/package_windows.sh || status=1
fi
exit $status
