#!/usr/bin/env bash
# Fuzzes the editing core with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer:
# a clang build in build-fuzz/ (or $ZELVO_FUZZ_BUILD_DIR) of the fuzz target alone, then a
# run from the seed corpus for $ZELVO_FUZZ_SECONDS seconds (default 300). New inputs go to
# build-fuzz/corpus, crashes to build-fuzz/crashes; extra arguments go to libFuzzer.
# Replay a crash: build-fuzz/tests/fuzz/zelvo_fuzz_editing build-fuzz/crashes/crash-...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVO_FUZZ_BUILD_DIR:-$root/build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELVO_LIBFUZZER=ON -DZELVO_SANITIZE=address,undefined -DZELVO_BUILD_GUI=OFF -DZELVO_BUILD_BENCH=OFF \
    >/dev/null
fi
cmake --build "$build" --target zelvo_fuzz_editing
mkdir -p "$build/corpus" "$build/crashes"
UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" ASAN_OPTIONS="detect_leaks=1" \
  "$build/tests/fuzz/zelvo_fuzz_editing" -max_total_time="${ZELVO_FUZZ_SECONDS:-300}" -max_len=256 -len_control=0 \
  -artifact_prefix="$build/crashes/" "$@" "$build/corpus" "$root/tests/fuzz/corpus"
