#!/usr/bin/env bash
# Builds both engines and the tools and runs every test: first the Release build, then the same
# tests in a build with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/), then a
# short session of the UCI fuzz target (tools/fuzz/, clang and libFuzzer, in build-fuzz/).
# On Debian, run as root, it first installs the packages that a fresh machine lacks.
# FUZZ_SECONDS sets the length of the fuzz session (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ g++-multilib googletest python3 clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  else
    echo "missing packages: ${missing[*]} (install them with: sudo apt-get install ${missing[*]})" >&2
    exit 1
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)

echo "== build and test (Release)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build and test (AddressSanitizer and UndefinedBehaviorSanitizer)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz the command handling (${FUZZ_SECONDS:-60} s)"
tools/fuzz/run.sh "${FUZZ_SECONDS:-60}"
