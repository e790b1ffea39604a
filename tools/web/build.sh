#!/usr/bin/env bash
# tools/web/build.sh OUTDIR: builds the WebAssembly module with Debian's emscripten (in
# build-web/, or WEB_BUILD_DIR) and writes the npm package folder into OUTDIR: package.json, the
# CLI (bin/zelvan.js), the Worker script (zelvan.worker.js), the promise API (index.js and its
# TypeScript declarations), the host code, the loader and the .wasm.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:?usage: tools/web/build.sh OUTDIR}
build=${WEB_BUILD_DIR:-$here/build-web}
command -v emcmake >/dev/null || { echo "emscripten missing (apt-get install emscripten)" >&2; exit 1; }
# Debian's emcc runs its JavaScript tools with the node on PATH; a node that is not Debian's does
# not look in Debian's module folder, where emscripten's acorn is.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
jobs=${JOBS:-4}
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release ${WEB_CMAKE_OPTIONS:-} >/dev/null
cmake --build "$build" -j "$jobs" --target web-modules
mkdir -p "$out/bin"
cp "$here/web/README.md" "$here/web/host.js" "$here/web/index.js" "$here/web/index.d.ts" \
   "$here/web/zelvan.worker.js" "$out/"
# package.json with the release's version (the file VERSION) after the name.
node -e 'const [from, to, version] = process.argv.slice(1)
const { name, ...rest } = JSON.parse(require("fs").readFileSync(from, "utf8"))
require("fs").writeFileSync(to, JSON.stringify({ name, version, ...rest }, null, 2) + "\n")' \
  "$here/web/package.json" "$out/package.json" "$(tr -d '[:space:]' < "$here/VERSION")"
cp "$here/web/bin/zelvan.js" "$out/bin/"
cp "$build"/zelvan-engine{,-asyncify}.{js,wasm} "$out/"
cp "$here/LICENSE" "$out/" 2>/dev/null || true
# The sizes that package.json and the README state, as the modules now have them.
node "$here/tools/web/check_sizes.js" --write "$out" >/dev/null
echo "package in $out: $(gzip -9c "$out/zelvan-engine.wasm" | wc -c) bytes of .wasm gzipped"
