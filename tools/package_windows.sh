#!/usr/bin/env bash
# Makes the Windows zip from the cross builds of tools/cross.sh and checks it:
#   build-cross/zelvan-engine-VERSION-windows.zip
#     zelvan-engine-VERSION/engine64.exe   Windows x64
#     zelvan-engine-VERSION/engine32.exe   Windows x86 (SSE2)
#     zelvan-engine-VERSION/zelvan.exe     Windows x64: the engine with the protocol GUIs expect
#     zelvan-engine-VERSION/zelvan32.exe   Windows x86: the same (both builds are zelvan.exe in
#                                          build-cross/, so the x86 one takes the suffix 32 here,
#                                          as the project's 32-bit tools do)
#     zelvan-engine-VERSION/README.txt     README.md with CR LF line ends, for Notepad
# The repository has no licence file; one named LICENSE*, COPYING* or LICENCE* at its top would
# go into the zip as well. The check lists the zip, unpacks it and runs the handshake (uci,
# isready, quit) of each program under wine: uciok and readyok, then the exit status after quit
# (1 for the exact programs, 0 for zelvan). Exit status 0 when all holds, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
version=$(sed -n 's/^set(ENGINE_PACKAGE_VERSION "\([^"]*\)".*/\1/p' cmake/install.cmake)
name=zelvan-engine-$version
zip=$root/build-cross/$name-windows.zip
tmp=$(mktemp -d /tmp/package-windows.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$root/build-cross/wine-prefix}

mkdir -p "$tmp/$name"
cp build-cross/mingw-x86_64/engine64.exe build-cross/mingw-i686/engine32.exe build-cross/mingw-x86_64/zelvan.exe "$tmp/$name/"
cp build-cross/mingw-i686/zelvan.exe "$tmp/$name/zelvan32.exe"
sed 's/$/\r/' README.md > "$tmp/$name/README.txt"
for licence in LICENSE* LICENCE* COPYING*; do
  [ -e "$licence" ] && sed 's/$/\r/' "$licence" > "$tmp/$name/$(basename "$licence" .md).txt"
done
rm -f "$zip"
(cd "$tmp" && zip -q -9 -r "$zip" "$name")
echo "package windows: $zip"
unzip -l "$zip"

faults=0
fault() { echo "package windows: FAULT: $*" >&2; faults=$((faults + 1)); }
mkdir "$tmp/check"
(cd "$tmp/check" && unzip -q "$zip")
for file in engine64.exe engine32.exe zelvan.exe zelvan32.exe README.txt; do
  [ -s "$tmp/check/$name/$file" ] || fault "the zip lacks $name/$file"
done
# program, the wine loader that runs it, its exit status after quit
while read -r program loader want; do
  exe=$tmp/check/$name/$program
  [ -s "$exe" ] || continue
  # No DLL beside the C library of Windows itself: linked statically.
  if objdump -p "$exe" | grep -i "DLL Name" | grep -v -i -E "KERNEL32|msvcrt|api-ms-win" >"$tmp/dlls"; then
    fault "$program needs other DLLs: $(tr '\n' ' ' <"$tmp/dlls")"
  fi
  status=0
  out=$(printf 'uci\nisready\nquit\n' | (cd "$tmp" && timeout 60 "$loader" "$exe")) || status=$?
  grep -q -x uciok <<<"$out" || fault "$program: no uciok line"
  grep -q -x readyok <<<"$out" || fault "$program: no readyok line"
  [ "$status" = "$want" ] || fault "$program: exit status $status after quit, not $want"
  echo "package windows: $program: $(grep -c -x -E 'uciok|readyok' <<<"$out") of 2 replies, exit status $status"
done <<'LIST'
engine64.exe /usr/lib/wine/wine64 1
engine32.exe /usr/lib/wine/wine 1
zelvan.exe /usr/lib/wine/wine64 0
zelvan32.exe /usr/lib/wine/wine 0
LIST
if [ "$faults" -gt 0 ]; then
  echo "package windows: FAILED ($faults faults)" >&2
  exit 1
fi
echo "package windows: passed"
