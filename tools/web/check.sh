#!/usr/bin/env bash
# tools/web/check.sh PACKAGE_DIR: checks the npm package folder that tools/web/build.sh wrote.
#  1. every session of tests/sessions through the Node CLI with --exact, byte for byte, then the
#     same CLI through live_session.py (input sent with pauses through pipes while it searches)
#     and robustness.py (malformed and extreme input); the CLI without --exact (zelvan) through
#     zelvan's tests: the same searches as the native engine64 (NATIVE_BUILD, default build/)
#     and its protocol feature by feature;
#  2. npm pack, and the tarball installed into an empty folder: its CLI driven through the real
#     UCI client library node-uci (tools/clients/node-uci, installed by tools/test.sh), its
#     promise API through tools/web/check_api.js;
#  3. the web page in headless Chromium (tools/web/browser/check.js) when BROWSER_CHECK is not 0.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
pkg=$(cd "${1:?usage: tools/web/check.sh PACKAGE_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== web: sessions through the Node CLI (--exact)"
printf '#!/bin/sh\nexec node "%s/bin/zelvan.js" --exact\n' "$pkg" > "$work/zelvan-exact"
chmod +x "$work/zelvan-exact"
python3 "$here/tests/run_sessions.py" "$work/zelvan-exact" "$here/tests/sessions"
python3 "$here/tests/live_session.py" "$work/zelvan-exact"
python3 "$here/tests/robustness.py" "$work/zelvan-exact"

echo "== web: zelvan's tests through the Node CLI"
native=${NATIVE_BUILD:-$here/build}
printf '#!/bin/sh\nexec node "%s/bin/zelvan.js" "$@"\n' "$pkg" > "$work/zelvan"
chmod +x "$work/zelvan"
python3 "$here/tests/zelvan_matches_engine64.py" "$native/engine64" "$work/zelvan" "$here/tests/sessions" \
  "$here/src/session/bench_positions.h"
# A WebAssembly module has 32-bit pointers: the table's maximum is the 32-bit builds' one.
ZELVAN_HASH_MOST=2047 python3 "$here/tests/zelvan_features.py" "$work/zelvan" "$native/bench"

echo "== web: the package tarball, installed into an empty folder"
(cd "$work" && npm pack "$pkg" --silent > pack.txt)
tarball="$work/$(tail -n 1 "$work/pack.txt")"
mkdir "$work/user"
(cd "$work/user" && npm init -y >/dev/null && npm install --no-audit --no-fund --loglevel=error "$tarball")
node "$here/tools/clients/node-uci/check.js" "$work/user/node_modules/.bin/zelvan"
(cd "$work/user" && node "$here/tools/web/check_api.js" node_modules/zelvan)
