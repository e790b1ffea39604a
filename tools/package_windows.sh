#!/usr/bin/env bash
# Makes the Windows zip from the cross builds of tools/cross.sh and checks it:
#   OUTDIR/zelvan-engine-VERSION-windows.zip (OUTDIR: the first argument, default build-cross)
#     zelvan-engine-VERSION/engine64.exe   Windows x64
#     zelvan-engine-VERSION/engine32.exe   Windows x86 (SSE2)
#     zelvan-engine-VERSION/zelvan.exe     Windows x64: the engine with the protocol GUIs expect
#     zelvan-engine-VERSION/zelvan32.exe   Windows x86: the same (both builds are zelvan.exe in
#                                          build-cross/, so the x86 one takes the suffix 32 here,
#                                          as the project's 32-bit tools do)
#     zelvan-engine-VERSION/README.txt     tools/package/README-windows.txt with the version, in
#                                          CR LF for Notepad: the programs, which to pick, how to
#                                          register them in the common GUIs, options and limits
#     zelvan-engine-VERSION/LICENSE.txt    LICENSE, in CR LF
# VERSION is the file VERSION. The check lists the zip, unpacks it, checks that the README names
# every program, links to nothing and has CR LF line ends, and runs the handshake (uci, isready,
# quit) of each program under wine: uciok and readyok, then the exit status after quit (1 for the
# exact programs, 0 for zelvan). Exit status 0 when all holds, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
version=$(tr -d '[:space:]' < VERSION)
name=zelvan-engine-$version
outdir=${1:-$root/build-cross}
mkdir -p "$outdir"
zip=$(cd "$outdir" && pwd)/$name-windows.zip
tmp=$(mktemp -d /tmp/package-windows.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$root/build-cross/wine-prefix}

mkdir -p "$tmp/$name"
cp build-cross/mingw-x86_64/engine64.exe build-cross/mingw-i686/engine32.exe build-cross/mingw-x86_64/zelvan.exe "$tmp/$name/"
cp build-cross/mingw-i686/zelvan.exe "$tmp/$name/zelvan32.exe"
# Without their symbol tables, which only a debugger or profiler reads, the programs take a
# third less room.
x86_64-w64-mingw32-strip "$tmp/$name/engine64.exe" "$tmp/$name/zelvan.exe"
i686-w64-mingw32-strip "$tmp/$name/engine32.exe" "$tmp/$name/zelvan32.exe"
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' tools/package/README-windows.txt > "$tmp/$name/README.txt"
sed 's/$/\r/' LICENSE > "$tmp/$name/LICENSE.txt"
# The same files give the same zip: fixed times (the last commit's, where there is one, in UTC),
# no extra attributes.
export TZ=UTC
stamp=$(git log -1 --format=%cd --date=format-local:%Y%m%d%H%M.%S 2>/dev/null || true)
[ -n "$stamp" ] && find "$tmp/$name" -exec touch -t "$stamp" {} +
rm -f "$zip"
(cd "$tmp" && zip -q -X -9 -r "$zip" "$name")
echo "package windows: $zip"
unzip -l "$zip"

faults=0
fault() { echo "package windows: FAULT: $*" >&2; faults=$((faults + 1)); }
mkdir "$tmp/check"
(cd "$tmp/check" && unzip -q "$zip")
for file in engine64.exe engine32.exe zelvan.exe zelvan32.exe README.txt LICENSE.txt; do
  [ -s "$tmp/check/$name/$file" ] || fault "the zip lacks $name/$file"
done
readme=$tmp/check/$name/README.txt
if [ -s "$readme" ]; then
  for program in $(cd "$tmp/check/$name" && ls ./*.exe | sed 's|^\./||'); do
    grep -q -F "$program" "$readme" || fault "README.txt does not name $program"
  done
  # A Windows user reads it in Notepad: every line ends in CR LF, and it points at no file that
  # is not in the zip (no markdown link, no docs/ path of the repository, no web address).
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l < "$readme")" ] || fault "README.txt has lines without CR LF"
  if grep -n -E '\]\(|https?://|(^|[ (])docs/[a-z]' "$readme" >"$tmp/links"; then
    fault "README.txt links outside the zip: $(tr '\r\n' '  ' <"$tmp/links")"
  fi
  grep -q -F "$version" "$readme" || fault "README.txt does not name the version $version"
fi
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
