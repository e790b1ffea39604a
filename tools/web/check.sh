#!/usr/bin/env bash
# tools/web/check.sh PACKAGE_DIR: checks the npm package folder that tools/web/build.sh wrote.
#  1. every session of tests/sessions through the Node CLI with --exact, byte for byte, with each
#     of its two ways to read standard input: synchronously (the module without Asyncify; a
#     regular file here) and through Node's stream events (ZELVAN_INPUT=asyncify, the Asyncify
#     module); the same CLI through live_session.py (input sent with pauses through pipes while it
#     searches), both ways, and robustness.py (malformed and extreme input); the synchronous read
#     on each kind of standard input (stdin_kinds.py: pipe, socket, terminal, file); the CLI
#     without --exact (zelvan) through zelvan's tests: the same searches as the native engine64
#     (NATIVE_BUILD, default build/) and its protocol feature by feature;
#  2. npm pack, and the tarball installed into an empty folder: its CLI driven through the real
#     UCI client library node-uci (tools/clients/node-uci, installed by tools/test.sh), its
#     promise API through tools/web/check_api.js (the ring and the Asyncify module), and the
#     README's examples as written, in CommonJS and as an ES module.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
pkg=$(cd "${1:?usage: tools/web/check.sh PACKAGE_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for input in stdin asyncify; do
  echo "== web: sessions through the Node CLI (--exact), input: $input"
  printf '#!/bin/sh\nZELVAN_INPUT=%s exec node "%s/bin/zelvan.js" --exact\n' "$input" "$pkg" > "$work/zelvan-exact-$input"
  chmod +x "$work/zelvan-exact-$input"
  python3 "$here/tests/run_sessions.py" "$work/zelvan-exact-$input" "$here/tests/sessions"
  python3 "$here/tests/live_session.py" "$work/zelvan-exact-$input"
done
python3 "$here/tests/robustness.py" "$work/zelvan-exact-stdin"
echo "== web: the CLI's synchronous read on each kind of standard input"
python3 "$here/tools/web/stdin_kinds.py" "$pkg"

echo "== web: zelvan's tests through the Node CLI"
native=${NATIVE_BUILD:-$here/build}
printf '#!/bin/sh\nexec node "%s/bin/zelvan.js" "$@"\n' "$pkg" > "$work/zelvan"
chmod +x "$work/zelvan"
python3 "$here/tests/zelvan_matches_engine64.py" "$native/engine64" "$work/zelvan" "$here/tests/sessions" \
  "$here/src/session/bench_positions.h"
# A WebAssembly module has 32-bit pointers: the table's maximum is the 32-bit builds' one; it runs no
# threads, so Threads has the maximum 1.
ZELVAN_HASH_MOST=2047 ZELVAN_THREADS_MOST=1 python3 "$here/tests/zelvan_features.py" "$work/zelvan" "$native/bench"
python3 "$here/tests/zelvan_lines.py" "$work/zelvan"

echo "== web: the package tarball, installed into an empty folder"
(cd "$work" && npm pack "$pkg" --silent > pack.txt)
tarball="$work/$(tail -n 1 "$work/pack.txt")"
mkdir "$work/user"
(cd "$work/user" && npm init -y >/dev/null && npm install --offline --no-audit --no-fund --loglevel=error "$tarball")
node "$here/tools/clients/node-uci/check.js" "$work/user/node_modules/.bin/zelvan"
(cd "$work/user" && node "$here/tools/web/check_api.js" node_modules/zelvan)
node "$here/tools/web/readme_examples.js" "$pkg/README.md" "$work/user"
node "$here/tools/web/check_sizes.js" "$pkg"
