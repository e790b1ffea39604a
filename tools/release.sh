#!/usr/bin/env bash
# tools/release.sh [--built] [--allow-dirty]: makes every artifact of a release from this checkout
# into dist/VERSION/ (VERSION: the file VERSION), checks each one as CI does, writes SHA256SUMS
# and prints the list with sizes:
#   zelvan-engine_VERSION_amd64.deb     engine64 and zelvan, Linux x86-64
#   zelvan-engine32_VERSION_amd64.deb   engine32, the i386 build, for amd64 with the i386 runtime
#   zelvan-engine_VERSION_arm64.deb     engine64 and zelvan, Linux arm64, linked statically
#   zelvan-engine32_VERSION_armhf.deb   engine32 and zelvan, Linux armhf, linked statically
#   zelvan-engine-VERSION-windows.zip   zelvan.exe, zelvan32.exe, engine64.exe, engine32.exe,
#                                       README.txt, LICENSE.txt
#   zelvan-VERSION.tgz                  the npm package (WebAssembly: Worker, promise API, CLI)
#   zelvan-web-page-VERSION/            the web page as a static folder, to copy to any host
#   zelvan-engine-VERSION.tar.gz        the source (git archive of HEAD)
#   SHA256SUMS                          the checksum of every file above (sha256sum -c SHA256SUMS)
# The checks: each Debian package installed with dpkg into a scratch root, its programs' handshake
# (under qemu for ARM) and lintian without errors (tools/package_check.sh); the zip unpacked, its
# README and each program's handshake under wine (tools/package_windows.sh); the npm tarball
# installed offline into an empty folder and driven through its promise API and its CLI
# (tools/web/check_api.js, tools/clients/node-uci/check.js); the page played and analysed in
# headless Chromium (tools/web/browser/check.js); the source archive holding every file of the
# commit, and zelvan built from it giving the version and the bench signature 5800149. Every
# artifact must carry the version.
#
# Without --built it first builds everything in the usual folders, with the release's options:
# build/ (Release, profile-guided, link-time optimised), build-cross/<target>/ (tools/cross.sh),
# build-web/package and build-web/page (tools/web/build.sh, tools/web/page.sh). It needs what
# tools/test.sh installs for those stages (.ci/run lists the packages) and lintian. With --built
# it packages and checks the builds that tools/test.sh made (what CI does after its stages).
# The checkout must be clean (the source archive is HEAD), unless --allow-dirty.
# Exit status 0 when every artifact is made and passes, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
built=false
allow_dirty=false
for arg in "$@"; do
  case $arg in
    --built) built=true ;;
    --allow-dirty) allow_dirty=true ;;
    *) echo "usage: tools/release.sh [--built] [--allow-dirty]" >&2; exit 2 ;;
  esac
done
start=$(date +%s)
step() { echo "== release: $*"; }
die() { echo "release: $*" >&2; exit 1; }

version=$(tr -d '[:space:]' < VERSION)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "VERSION holds '$version', not MAJOR.MINOR.PATCH"
grep -m1 '^## ' CHANGELOG.md | grep -q -E "^## ${version//./\\.} \([0-9]{4}-[0-9]{2}-[0-9]{2}\)\$" ||
  die "CHANGELOG.md's first version section is not '## $version (YYYY-MM-DD)'"
git rev-parse --verify -q HEAD >/dev/null || die "not a git checkout: the source archive is made with git archive"
if [ -n "$(git status --porcelain)" ]; then
  $allow_dirty || die "the checkout has changes (git status): commit them, or pass --allow-dirty"
  echo "release: the checkout has changes; the source archive is HEAD without them" >&2
fi
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
dist=$root/dist/$version
tmp=$(mktemp -d /tmp/release.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

if ! $built; then
  step "build/ (Release)"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPGO=ON -DLTO=ON -DSANITIZE=OFF -DENGINE32=ON >"$tmp/configure.log" ||
    { cat "$tmp/configure.log"; exit 1; }
  cmake --build build -j "$jobs" --target engine64 engine32 zelvan man_pages package_docs
  step "the cross builds (tools/cross.sh)"
  JOBS=$jobs tools/cross.sh
  step "the WebAssembly package and the page (tools/web/build.sh, tools/web/page.sh)"
  JOBS=$jobs tools/web/build.sh build-web/package
  tools/web/page.sh build-web/package build-web/page
fi
for need in build/zelvan build-cross/aarch64-linux-gnu/zelvan build-cross/arm-linux-gnueabihf/zelvan \
            build-cross/mingw-x86_64/zelvan.exe build-cross/mingw-i686/zelvan.exe \
            build-web/package/package.json build-web/page/index.html; do
  [ -e "$need" ] || die "$need is missing: build it first (tools/test.sh, or tools/release.sh without --built)"
done
[ "$(build/zelvan --version)" = "Zelvan $version" ] ||
  die "build/zelvan says '$(build/zelvan --version)', not 'Zelvan $version': rebuild it"

rm -rf "$dist"
mkdir -p "$dist"

step "the Debian packages (tools/package_check.sh)"
PACKAGE_OUT=$dist tools/package_check.sh build
PACKAGE_OUT=$dist PACKAGE_CHECK_EMULATOR=qemu-aarch64 tools/package_check.sh build-cross/aarch64-linux-gnu
PACKAGE_OUT=$dist PACKAGE_CHECK_EMULATOR=qemu-arm tools/package_check.sh build-cross/arm-linux-gnueabihf
for deb in zelvan-engine_${version}_amd64 zelvan-engine32_${version}_amd64 zelvan-engine_${version}_arm64 \
           zelvan-engine32_${version}_armhf; do
  [ -s "$dist/$deb.deb" ] || die "no $deb.deb"
  [ "$(dpkg-deb -f "$dist/$deb.deb" Version)" = "$version" ] || die "$deb.deb does not carry the version $version"
done

step "the Windows zip (tools/package_windows.sh)"
tools/package_windows.sh "$dist"

step "the npm package"
(cd "$tmp" && npm pack "$root/build-web/package" --silent >pack.txt)
npm_tarball=zelvan-$version.tgz
[ "$(tail -n 1 "$tmp/pack.txt")" = "$npm_tarball" ] || die "npm pack made $(tail -n 1 "$tmp/pack.txt"), not $npm_tarball"
mv "$tmp/$npm_tarball" "$dist/"
tar -tzf "$dist/$npm_tarball" >"$tmp/npm-files"
grep -q -x package/LICENSE "$tmp/npm-files" || die "$npm_tarball holds no LICENSE"
tar -xzOf "$dist/$npm_tarball" package/package.json |
  node -e 'const p = JSON.parse(require("fs").readFileSync(0, "utf8"))
           if (p.version !== process.argv[1] || p.license !== "MIT") { console.error(`version ${p.version}, licence ${p.license}`); process.exit(1) }' "$version" ||
  die "$npm_tarball: package.json wants version $version and licence MIT"
# Installed as a user would, with nothing from the registry: the package has no dependencies.
mkdir "$tmp/npm-user"
(cd "$tmp/npm-user" && npm init -y >/dev/null && npm install --offline --no-audit --no-fund --loglevel=error "$dist/$npm_tarball")
[ "$("$tmp/npm-user/node_modules/.bin/zelvan" --version)" = "Zelvan $version" ] || die "the npm CLI's --version is not Zelvan $version"
(cd "$tmp/npm-user" && node "$root/tools/web/check_api.js" node_modules/zelvan)
[ -d tools/clients/node-uci/node_modules ] || (cd tools/clients/node-uci && npm ci --no-audit --no-fund --loglevel=error)
node tools/clients/node-uci/check.js "$tmp/npm-user/node_modules/.bin/zelvan"

step "the web page"
page=zelvan-web-page-$version
cp -r build-web/page "$dist/$page"
cp LICENSE "$dist/$page/LICENSE"
for need in web/page/node_modules tools/web/browser/node_modules; do
  [ -d "$need" ] || (cd "${need%/node_modules}" && npm ci --no-audit --no-fund --loglevel=error)
done
node tools/web/browser/check.js "$dist/$page"

step "the source archive"
source_name=zelvan-engine-$version
git archive --format=tar --prefix="$source_name/" HEAD | gzip -9 -n >"$dist/$source_name.tar.gz"
tar -tzf "$dist/$source_name.tar.gz" | grep -v '/$' | sed "s|^$source_name/||" | sort >"$tmp/archived"
git ls-files | sort >"$tmp/committed"
diff -q "$tmp/archived" "$tmp/committed" >/dev/null || die "$source_name.tar.gz does not hold the files of HEAD"
tar -xzf "$dist/$source_name.tar.gz" -C "$tmp"
[ "$(tr -d '[:space:]' < "$tmp/$source_name/VERSION")" = "$version" ] || die "the source archive's VERSION is not $version"
# zelvan alone, from the archive, without the profile and the tests: it builds, it carries the
# version, and it searches as every other build does.
cmake -S "$tmp/$source_name" -B "$tmp/source-build" -DCMAKE_BUILD_TYPE=Release -DPGO=OFF -DENGINE32=OFF \
      -DBUILD_TESTING=OFF >"$tmp/source-configure.log" || { cat "$tmp/source-configure.log"; exit 1; }
cmake --build "$tmp/source-build" -j "$jobs" --target zelvan >"$tmp/source-build.log" ||
  { cat "$tmp/source-build.log"; exit 1; }
[ "$("$tmp/source-build/zelvan" --version)" = "Zelvan $version" ] || die "zelvan built from the source archive is not Zelvan $version"
"$tmp/source-build/zelvan" bench | tee "$tmp/bench.txt"
grep -q '^nodes 5800149 ' "$tmp/bench.txt" || die "zelvan built from the source archive: bench signature is not 5800149"

step "SHA256SUMS"
(cd "$dist" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || die "SHA256SUMS does not check"

step "dist/$version, made and checked in $(( $(date +%s) - start )) s:"
(cd "$dist" && for item in *; do
  if [ -d "$item" ]; then
    printf '%12s  %s/ (%s files)\n' "$(du -sb "$item" | cut -f1)" "$item" "$(find "$item" -type f | wc -l)"
  else
    printf '%12s  %s\n' "$(stat -c %s "$item")" "$item"
  fi
done)
