#!/usr/bin/env bash
# Builds the UCI fuzz target with clang: libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# compiled from the engine sources directly (all of src/ but main.cpp) and the harness.
# usage: tools/fuzz/build.sh [OUTPUT_DIR]   (default build-fuzz; the program is OUTPUT_DIR/uci_fuzzer)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build-fuzz}"
cxx="${FUZZ_CXX:-clang++}"
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$out/obj"

sanitizers=(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
flags=(-std=c++17 -O1 -g -Wall -Wextra -I"$root/src" "${sanitizers[@]}")

sources=("$root/tools/fuzz/uci_fuzzer.cpp")
# The engine's sources as CMakeLists.txt lists them in ENGINE_SOURCES, the one list of them.
# The platform layer is named by ${ENGINE_PLATFORM} there and the threads by ${ENGINE_THREADS}:
# the fuzzer runs on POSIX, with the standard library's threads.
while IFS= read -r f; do
  f=${f//\$\{ENGINE_PLATFORM\}/posix}
  sources+=("$root/${f//\$\{ENGINE_THREADS\}/std}")
done < <(
  sed -n '/^set(ENGINE_SOURCES/,/^)/{s/^[[:space:]]*\(src\/[^[:space:]]*\.cpp\)[[:space:]]*$/\1/p}' "$root/CMakeLists.txt")
if [ "${#sources[@]}" -lt 2 ]; then
  echo "no engine sources found in $root/CMakeLists.txt" >&2
  exit 1
fi

objects=()
running=0
for src in "${sources[@]}"; do
  rel="${src#"$root"/}"
  obj="$out/obj/${rel//\//_}.o"
  objects+=("$obj")
  "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n
  running=$((running - 1))
done

"$cxx" "${sanitizers[@]}" -fsanitize=fuzzer "${objects[@]}" -o "$out/uci_fuzzer.tmp"
mv "$out/uci_fuzzer.tmp" "$out/uci_fuzzer"
echo "built $out/uci_fuzzer"
