#!/usr/bin/env bash
# Checks the installation and the Debian packages of a configured and built tree (default build/):
#  1. `cmake --install` into a temporary DESTDIR with the prefix /usr: engine64, engine32 and
#     zelvan in usr/games answer `uci` with `uciok` and `isready` with `readyok` and exit with
#     status 1 after `quit` (zelvan with 0); the three manual pages are there and unpack;
#  2. `cpack -G DEB` makes zelvan-engine and zelvan-engine32: each holds its binary and manual
#     page (dpkg-deb -c), declares the C runtime it links against (dpkg-deb -f), and the binary
#     unpacked from it (dpkg-deb -x) passes the same handshake.
# A cross build for Linux on ARM (tools/cross.sh: ENGINE_DEB_ARCHITECTURE in its cache) has one
# engine and zelvan, both in the engine's package and linked statically: the package must carry
# that architecture and no dependency, and its binaries run through PACKAGE_CHECK_EMULATOR
# (qemu-aarch64, qemu-arm).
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

echo "package check: cmake --install $build --prefix /usr into DESTDIR=$tmp/root"
DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >"$tmp/install.log"
for name in "${names[@]}"; do
  want=1
  [ "$name" = zelvan ] && want=0
  handshake "$tmp/root/usr/games/$name" "$want"
  page="$tmp/root/usr/share/man/man6/$name.6.gz"
  if [ ! -s "$page" ]; then
    fault "no manual page $page"
  elif ! gzip -dc "$page" | grep -q '^\.SH NAME'; then
    fault "$page is not a manual page"
  fi
done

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
while read -r package binary needs want; do
  [ -n "$package" ] || continue
  deb=$(ls "$tmp/pkg/${package}"_*.deb 2>/dev/null | head -n1)
  if [ -z "$deb" ]; then
    fault "cpack made no package $package"
    continue
  fi
  dpkg-deb -c "$deb" >"$tmp/$package.contents"
  echo "package check: $(basename "$deb"), Depends: $(dpkg-deb -f "$deb" Depends)"
  sed 's/^/    /' "$tmp/$package.contents"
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
  dpkg-deb -x "$deb" "$tmp/$package"
  handshake "$tmp/$package/usr/games/$binary" "$want"
done <<<"$packages"

if [ "$faults" -gt 0 ]; then
  echo "package check: FAILED ($faults faults)" >&2
  exit 1
fi
echo "package check: passed"
