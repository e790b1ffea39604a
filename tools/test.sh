#!/usr/bin/env bash
# Builds both engines and the tools and runs every test: first the Release build, then the same
# tests in a build with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/), then a
# short session of the UCI fuzz target (tools/fuzz/, clang and libFuzzer, in build-fuzz/), then
# the install and package check, the three programs driven through a real UCI client library
# (node-uci, tools/clients/) and the GUI check.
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
# In CI every compiler warning fails the build.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi

echo "== build and test (Release)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=$werror
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build and test (AddressSanitizer and UndefinedBehaviorSanitizer)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON -DWARNINGS_AS_ERRORS=$werror
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz the command handling (${FUZZ_SECONDS:-60} s)"
tools/fuzz/run.sh "${FUZZ_SECONDS:-60}"

# In CI (.ci/run sets up the packages, CI=true) these two stages must run; by hand, a stage whose
# tools are missing is skipped with a message.
echo "== install and package"
if ! command -v dpkg-shlibdeps >/dev/null && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y dpkg-dev
fi
package_status=0
tools/package_check.sh build || package_status=$?
if [ "$package_status" = 77 ] && [ "${CI:-}" != true ]; then
  echo "== install and package: the Debian packages skipped (install dpkg-dev to build them)"
elif [ "$package_status" != 0 ]; then
  exit 1
fi

echo "== real UCI client (node-uci)"
if ! command -v npm >/dev/null && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y nodejs npm
fi
if command -v node >/dev/null && command -v npm >/dev/null; then
  (cd tools/clients/node-uci && npm ci --no-audit --no-fund --loglevel=error)
  node tools/clients/node-uci/check.js build/engine64 build/engine32 build/zelvan
elif [ "${CI:-}" = true ]; then
  echo "== real UCI client: node and npm missing in CI" >&2
  exit 1
else
  echo "== real UCI client skipped: node and npm missing (apt-get install nodejs npm)"
fi

echo "== GUI check"
gui_packages=(xvfb xboard polyglot stockfish imagemagick)
gui_missing=()
for p in "${gui_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || gui_missing+=("$p")
done
if [ ${#gui_missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    echo "== GUI check: packages missing in CI: ${gui_missing[*]}" >&2
    exit 1
  fi
  echo "== GUI check skipped: packages missing: ${gui_missing[*]} (apt-get install ${gui_missing[*]})"
else
  GUI_CHECK_DIR=build/gui-check-64 tools/gui/xboard_check.sh build/engine64
  GUI_CHECK_DIR=build/gui-check-32 GUI_CHECK_COLOR=black tools/gui/xboard_check.sh build/engine32
  GUI_CHECK_DIR=build/gui-check-zelvan tools/gui/xboard_check.sh build/zelvan
fi
