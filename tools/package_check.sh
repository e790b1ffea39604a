#!/usr/bin/env bash
# Checks the installation and the Debian packages of a configured and built tree (default build/):
#  1. `cmake --install` into a temporary DESTDIR with the prefix /usr: engine64, engine32 and
#     zelvan in usr/games answer `uci` with `uciok` and `isready` with `readyok` and exit with
#     status 1 after `quit` (zelvan with 0); their manual pages are there and unpack, zelvan's
#     its own, with the version (the file VERSION); each package's copyright, changelog and README are in usr/share/doc;
#  2. `cpack -G DEB` makes zelvan-engine and zelvan-engine32: each holds its binaries, manual
#     pages and doc files (dpkg-deb -c) and declares the C runtime it links against (dpkg-deb -f);
#  3. the packages are installed together with dpkg into an empty scratch root (dpkg --root; their
#     dependencies are not installed there), the binaries installed there pass the same handshake,
#     and purging the packages leaves no file behind;
#  4. lintian, when installed (under CI=true it must be): no error on any package; its warnings
#     and notes are printed (docs/install.md lists the ones expected, with their reasons).
# A cross build for Linux on ARM (tools/cross.sh: ENGINE_DEB_ARCHITECTURE in its cache) has one
# engine and zelvan, both in the engine's package and linked statically: the package must carry
# that architecture and no dependency, and its binaries run through PACKAGE_CHECK_EMULATOR
# (qemu-aarch64, qemu-arm).
# PACKAGE_OUT=DIR copies the checked packages into DIR (tools/release.sh).
# Nothing is installed on the system. Exit status 0 when all holds, 1 otherwise, 77 when the
# installation passed but dpkg-deb or dpkg-shlibdeps (Debian package dpkg-dev) is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tmp=$(mktemp -d /tmp/package-check.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
faults=0
fault() { echo "package check: FAULT: $*" >&2; faults=$((faults + 1)); }
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(tr -d '[:space:]' < VERSION)
arch=$(cache_value ENGINE_DEB_ARCHITECTURE)
emulator=${PACKAGE_CHECK_EMULATOR:-}
# package, binary, a dependency it must declare (- for none), exit status after quit
if [ -z "$arch" ]; then
  packages=$'zelvan-engine engine64 libc6 1\nzelvan-engine zelvan libc6 0\nzelvan-engine32 engine32 libc6-i386 1'
  names=(engine64 engine32 zelvan)
else
  names=()
  packages=
  for bits in $(cache_value ENGINE_TARGET_BITS | tr ';' ' '); do
    names+=("engine$bits")
    [ "$bits" = 64 ] && package=zelvan-engine || package=zelvan-engine32
    packages+="$package engine$bits - 1"$'\n'"$package zelvan - 0"$'\n'
  done
  names+=(zelvan)
fi
package_names=$(awk 'NF { print $1 }' <<<"$packages" | sort -u)

# The handshake of one binary: the two replies as whole lines, the exit status after quit (1 for
# the exact programs, 0 for zelvan).
handshake() {
  local bin=$1 want=${2:-1} out status=0
  if [ ! -x "$bin" ]; then
    fault "$bin is missing"
    return
  fi
  out=$(printf 'uci\nisready\nquit\n' | (cd "$tmp" && timeout 10 $emulator "$bin")) || status=$?
  grep -q -x uciok <<<"$out" || fault "$bin: no uciok line"
  grep -q -x readyok <<<"$out" || fault "$bin: no readyok line"
  [ "$status" = "$want" ] || fault "$bin: exit status $status after quit, not $want"
  echo "package check: $bin: $(grep -c -x -E 'uciok|readyok' <<<"$out") of 2 replies, exit status $status"
}

# The programs and manual pages under a root (usr/games, usr/share/man/man6): each answers the
# handshake, each page is a manual page of its program's name (engine32's is engine64's page).
check_tree() {
  local root=$1 name want page title
  for name in "${names[@]}"; do
    want=1
    [ "$name" = zelvan ] && want=0
    handshake "$root/usr/games/$name" "$want"
    page="$root/usr/share/man/man6/$name.6.gz"
    title=$(tr '[:lower:]' '[:upper:]' <<<"$name")
    [ "$name" = engine32 ] && title=ENGINE64
    if [ ! -s "$page" ]; then
      fault "no manual page $page"
    elif ! gzip -dc "$page" | grep -q "^\.TH \"$title\" \"6\" .*\"Zelvan $version\""; then
      fault "$page is not the manual page of $name with the version $version"
    fi
  done
  for package in $package_names; do
    for file in copyright changelog.gz README; do
      [ -s "$root/usr/share/doc/$package/$file" ] || fault "no $root/usr/share/doc/$package/$file"
    done
  done
}

echo "package check: cmake --install $build --prefix /usr into DESTDIR=$tmp/root"
DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >"$tmp/install.log"
check_tree "$tmp/root"

if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  [ "$faults" -gt 0 ] && exit 1
  echo "package check: install passed; no Debian package built: dpkg-deb and dpkg-shlibdeps (package dpkg-dev) are missing" >&2
  exit 77
fi
echo "package check: cpack -G DEB in $build"
(cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || {
  cat "$tmp/cpack.log" >&2
  fault "cpack failed"
}
debs=()
for package in $package_names; do
  deb=$(ls "$tmp/pkg/${package}"_*.deb 2>/dev/null | head -n1)
  if [ -z "$deb" ]; then
    fault "cpack made no package $package"
    continue
  fi
  debs+=("$deb")
  dpkg-deb -c "$deb" >"$tmp/$package.contents"
  echo "package check: $(basename "$deb"), Depends: $(dpkg-deb -f "$deb" Depends)"
  sed 's/^/    /' "$tmp/$package.contents"
  for file in copyright changelog.gz README; do
    grep -q -E " \./usr/share/doc/$package/$file\$" "$tmp/$package.contents" || fault "$package lacks /usr/share/doc/$package/$file"
  done
done
while read -r package binary needs want; do
  [ -n "$package" ] || continue
  deb=$(ls "$tmp/pkg/${package}"_*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || continue
  for path in "./usr/games/$binary" "./usr/share/man/man6/$binary.6.gz"; do
    grep -q -E " $path\$" "$tmp/$package.contents" || fault "$package lacks $path"
  done
  if [ "$needs" = - ]; then
    [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fault "$package, linked statically, declares dependencies"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fault "$package is not for $arch"
  else
    dpkg-deb -f "$deb" Depends | grep -q -E "(^|, )$needs( |,|\$)" ||
      fault "$package does not depend on $needs"
  fi
done <<<"$packages"

# Installed as a user's dpkg installs them, into a root of their own: files that two packages
# both claim, or that dpkg cannot unpack, fail here.
if [ ${#debs[@]} -gt 0 ]; then
  scratch=$tmp/scratch
  mkdir -p "$scratch/var/lib/dpkg/updates" "$scratch/var/lib/dpkg/info"
  : >"$scratch/var/lib/dpkg/status"
  dpkg_options=(--root="$scratch" --log=/dev/null --force-depends --force-script-chrootless)
  [ -n "$arch" ] && dpkg_options+=(--force-architecture)
  [ "$(id -u)" = 0 ] || dpkg_options+=(--force-not-root)
  echo "package check: dpkg --root $scratch -i ${debs[*]##*/}"
  if dpkg "${dpkg_options[@]}" -i "${debs[@]}" >"$tmp/dpkg.log" 2>&1; then
    check_tree "$scratch"
    dpkg "${dpkg_options[@]}" --purge $package_names >>"$tmp/dpkg.log" 2>&1 || fault "dpkg --purge failed"
    left=$( (cd "$scratch" && find usr -type f 2>/dev/null | head -n 5) || true)
    [ -z "$left" ] || fault "files left after dpkg --purge: $left"
  else
    cat "$tmp/dpkg.log" >&2
    fault "dpkg could not install ${debs[*]##*/}"
  fi
fi

# lintian: every error fails; warnings and notes are shown.
if command -v lintian >/dev/null; then
  for deb in "${debs[@]}"; do
    lintian --display-info --pedantic "$deb" >"$tmp/lintian.log" 2>&1 || true
    grep -v 'running with root privileges' "$tmp/lintian.log" | sed "s|^|package check: lintian $(basename "$deb"): |" || true
    if grep -q '^E: ' "$tmp/lintian.log"; then
      fault "lintian reports errors on $(basename "$deb")"
    fi
  done
elif [ "${CI:-}" = true ]; then
  fault "lintian is missing in CI (apt-get install lintian)"
else
  echo "package check: lintian skipped: not installed (apt-get install lintian)"
fi

if [ -n "${PACKAGE_OUT:-}" ] && [ ${#debs[@]} -gt 0 ]; then
  mkdir -p "$PACKAGE_OUT"
  cp "${debs[@]}" "$PACKAGE_OUT/"
fi

if [ "$faults" -gt 0 ]; then
  echo "package check: FAILED ($faults faults)" >&2
  exit 1
fi
echo "package check: passed"
