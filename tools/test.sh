#!/usr/bin/env bash
# Builds both engines and the tools and runs every test: first the Release build, then the same
# tests in a build with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/), then
# zelvan's threads under ThreadSanitizer (build-tsan/), then a short session of the UCI fuzz
# target (tools/fuzz/, clang and libFuzzer, in build-fuzz/), then the install and package check,
# the three programs driven through a real UCI client library (node-uci, tools/clients/), zelvan
# built, benched and played as a testing framework's client does it, the GUI check, the cross
# builds for Windows and Linux on ARM with their tests under wine and qemu (tools/cross.sh), and
# the WebAssembly build (tools/web/: the sessions through its Node CLI, its npm package installed
# and used, the web page in Chromium), and last the release's artifacts made from those builds and
# checked (tools/release.sh --built).
# On Debian, run as root, it first installs the packages that a fresh machine lacks.
# FUZZ_SECONDS sets the length of the fuzz session (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" = 0 ] && command -v dpkg >/dev/null && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
# The Debian packages among the arguments that are not installed, one a line.
not_installed() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

packages=(cmake g++ g++-12-multilib linux-libc-dev:i386 googletest python3 clang libclang-rt-14-dev)
mapfile -t missing < <(not_installed "${packages[@]}")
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

# zelvan alone, its threads under the race detector: a report ends the program with status 66,
# which the test counts as a failure (about a minute to build on two cores, 15 s to run).
echo "== zelvan's threads under ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE_THREAD=ON -DENGINE32=OFF -DWARNINGS_AS_ERRORS=$werror
cmake --build build-tsan -j "$jobs" --target zelvan
TSAN_OPTIONS="halt_on_error=1 exitcode=66" ZELVAN_SLOWDOWN=5 python3 tests/zelvan_threads.py build-tsan/zelvan

echo "== fuzz the command handling (${FUZZ_SECONDS:-60} s)"
tools/fuzz/run.sh "${FUZZ_SECONDS:-60}"

# In CI (.ci/run sets up the packages, CI=true) these two stages must run; by hand, a stage whose
# tools are missing is skipped with a message.
echo "== install and package"
mapfile -t package_missing < <(not_installed dpkg-dev lintian)
if [ ${#package_missing[@]} -gt 0 ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${package_missing[@]}"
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

echo "== a testing framework's client: make EXE=..., bench, a short match with Threads and Hash"
if command -v node >/dev/null && command -v npm >/dev/null; then
  client=$(mktemp -d)
  cp -r makefile VERSION src "$client"
  (cd "$client" && make EXE=zelvan-client >/dev/null)
  "$client/zelvan-client" bench | tail -1 | grep -E '^5800149 nodes [0-9]+ nps$'
  (cd tools/match && npm ci --no-audit --no-fund --loglevel=error)
  # match.js fails on an illegal move or a crash of the engine under test (about 15 s).
  node tools/match/match.js --engine "$client/zelvan-client" --option Threads=2 --hash 32 --opponent build/zelvan \
    --games 2 --tc 3+0.05 --concurrency 1 --quiet --out "$client/match"
  rm -rf "$client"
elif [ "${CI:-}" = true ]; then
  echo "== a testing framework's client: node and npm missing in CI" >&2
  exit 1
else
  echo "== a testing framework's client: the match skipped (node and npm missing)"
fi

echo "== GUI check"
mapfile -t gui_missing < <(not_installed xvfb xboard polyglot stockfish imagemagick)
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

echo "== cross builds: Windows x64 and x86 (wine), Linux arm64 and armhf (qemu)"
mapfile -t cross_missing < <(not_installed g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32 \
                               g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user zip unzip)
if [ ${#cross_missing[@]} -gt 0 ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y "${cross_missing[@]}"
  cross_missing=()
fi
if [ ${#cross_missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    echo "== cross builds: packages missing in CI: ${cross_missing[*]}" >&2
    exit 1
  fi
  echo "== cross builds skipped: packages missing: ${cross_missing[*]} (apt-get install ${cross_missing[*]})"
else
  cross_start=$(date +%s)
  WARNINGS_AS_ERRORS=$werror JOBS=$jobs tools/cross.sh --test
  echo "== cross builds and tests took $(( $(date +%s) - cross_start )) s"
  cross_built=true
fi

echo "== WebAssembly: the module, the Node CLI, the npm package and the page in Chromium"
mapfile -t web_missing < <(not_installed emscripten chromium)
if [ ${#web_missing[@]} -gt 0 ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${web_missing[@]}"
  web_missing=()
fi
if [ ${#web_missing[@]} -gt 0 ] || ! command -v npm >/dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "== WebAssembly: missing in CI: ${web_missing[*]} npm" >&2
    exit 1
  fi
  echo "== WebAssembly skipped: missing ${web_missing[*]} (apt-get install ${web_missing[*]} npm)"
else
  JOBS=$jobs tools/web/build.sh build-web/package
  (cd web/page && npm ci --no-audit --no-fund --loglevel=error)
  tools/web/page.sh build-web/package build-web/page
  node tools/web/chess960_rules.mjs build-web/page
  (cd tools/web/browser && npm ci --no-audit --no-fund --loglevel=error)
  tools/web/check.sh build-web/package
  # Random sessions of the differential tester through the Node CLI against engine64, a fixed seed.
  python3 tools/differential.py --seed 1 --sessions "${DIFFERENTIAL_SESSIONS:-200}" --jobs "$jobs" \
    --out build-web/differential build/engine64 "node build-web/package/bin/zelvan.js --exact"
  node tools/web/browser/check.js build-web/page build-web/screenshots
  web_built=true
fi

echo "== release: every artifact of the builds above into dist/VERSION/, each checked, with SHA256SUMS"
if [ "${cross_built:-}" = true ] && [ "${web_built:-}" = true ]; then
  # In CI the checkout is a clean clone; by hand it may hold changes, which the source archive
  # (HEAD) leaves out.
  release_options=(--built)
  [ "${CI:-}" = true ] || release_options+=(--allow-dirty)
  JOBS=$jobs tools/release.sh "${release_options[@]}"
else
  echo "== release skipped: it needs the cross builds and the WebAssembly build"
fi

