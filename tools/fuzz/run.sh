#!/usr/bin/env bash
# Runs the UCI fuzz target for SECONDS seconds, building it first when it is missing or older than
# a source. It starts from the UCI sessions of the tests (tests/sessions/*.uci, copied to
# build-fuzz/seeds) and keeps the inputs it finds in build-fuzz/corpus, outside the repository; a crash, a sanitizer
# report, a leak or an input slower than the timeout is saved under build-fuzz/artifacts/ and
# makes the script fail.
# usage: tools/fuzz/run.sh SECONDS [LIBFUZZER_OPTION...]   (e.g. -fork=4 -ignore_crashes=1)
# FUZZ_DIR puts the program, the corpus and the artifacts elsewhere than build-fuzz.
# Replay one saved input:  (cd build-fuzz/work && ../uci_fuzzer ../artifacts/crash-...)
set -euo pipefail
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [LIBFUZZER_OPTION...]" >&2
  exit 2
fi
seconds="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${FUZZ_DIR:-$root/build-fuzz}"
fuzzer="$out/uci_fuzzer"

if [ ! -x "$fuzzer" ] || [ -n "$(find "$root/src" "$root/tools/searchable.h" "$here" "$root/CMakeLists.txt" -newer "$fuzzer" \( -name '*.cpp' -o -name '*.h' -o -name build.sh -o -name CMakeLists.txt \) -print -quit)" ]; then
  "$here/build.sh" "$out"
fi

# The seeds are the UCI sessions of the tests, copied as they are now.
mkdir -p "$out/corpus" "$out/artifacts" "$out/work" "$out/seeds"
rm -f "$out/seeds/"*
cp "$root/tests/sessions/"*.uci "$out/seeds/"
# Every search opens _TEST_DEEPENING.txt in the working directory: keep it in build-fuzz/work.
cd "$out/work"
exec "$fuzzer" -max_total_time="$seconds" -timeout=20 -max_len=4096 -rss_limit_mb=2048 \
  -dict="$here/uci.dict" -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$@" \
  "$out/corpus" "$out/seeds"
