#!/usr/bin/env bash
# tools/web/page.sh PACKAGE_DIR PAGE_DIR: writes the static web page into PAGE_DIR: the page's own
# files (web/page/), its libraries from npm (installed from web/page/package-lock.json) and the
# engine's Worker script, host code, loader and .wasm from the package folder. Serve PAGE_DIR with
# any static server, e.g. python3 -m http.server -d PAGE_DIR 8000.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
pkg=${1:?usage: tools/web/page.sh PACKAGE_DIR PAGE_DIR}
out=${2:?usage: tools/web/page.sh PACKAGE_DIR PAGE_DIR}
page=$here/web/page
[ -d "$page/node_modules/cm-chessboard" ] && [ -d "$page/node_modules/chess.js" ] ||
  (cd "$page" && npm ci --no-audit --no-fund --loglevel=error)
mkdir -p "$out/vendor/cm-chessboard" "$out/vendor/chess.js"
cp "$page"/{index.html,style.css,app.js,game.js,chess960.js,engine.js,clock.js,lines.js} "$out/"
cp -r "$page/node_modules/cm-chessboard/src" "$page/node_modules/cm-chessboard/assets" "$page/node_modules/cm-chessboard/LICENSE" \
  "$out/vendor/cm-chessboard/"
cp "$page/node_modules/chess.js/dist/esm/chess.js" "$page/node_modules/chess.js/LICENSE" "$out/vendor/chess.js/"
cp "$pkg/zelvan.worker.js" "$pkg/host.js" "$pkg"/zelvan-engine{,-asyncify}.{js,wasm} "$pkg/index.js" "$out/"
echo "page in $out"
