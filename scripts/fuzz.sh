#!/usr/bin/env bash
# Fuzzes every fuzz target (tests/fuzz, zelvo_add_fuzz_target) with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer, one after another, each for SECONDS
# (default 300): a clang build in build-fuzz/ (or $ZELVO_FUZZ_BUILD_DIR) of the fuzz targets
# alone, each run starting from its seed corpus. New inputs go to build-fuzz/corpus-NAME,
# crashes to build-fuzz/crashes/NAME-...; extra arguments go to libFuzzer. A summary line per
# target gives its executions (those of all workers with -fork=N) and whether it found
# something; the exit code is non-zero then.
# Only some targets: ZELVO_FUZZ_TARGETS="fileinfo shortcuts".
# Replay a crash: build-fuzz/tests/fuzz/zelvo_fuzz_NAME build-fuzz/crashes/NAME-crash-...
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${ZELVO_FUZZ_SECONDS:-300}}
[ $# -gt 0 ] && shift
build=${ZELVO_FUZZ_BUILD_DIR:-$root/build-fuzz}
# clang, and libFuzzer with the sanitizers' runtimes, which come in a package of their own.
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev || exit 1
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELVO_LIBFUZZER=ON -DZELVO_SANITIZE=address,undefined -DZELVO_BUILD_GUI=OFF -DZELVO_BUILD_BENCH=OFF \
    >/dev/null || exit 1
fi
names=${ZELVO_FUZZ_TARGETS:-$(ninja -C "$build" -t targets all | sed -n 's/^zelvo_fuzz_\([a-z0-9_]*\): .*/\1/p' | grep -v '^driver$' | sort -u)}
targets=()
for name in $names; do targets+=("zelvo_fuzz_$name"); done
cmake --build "$build" -j3 --target "${targets[@]}" || exit 1
mkdir -p "$build/crashes"
# The readers' targets write their files through fsync: in memory that costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
failed=0
for name in $names; do
  seeds=$root/tests/fuzz/corpus-$name
  limits=()
  if [[ "$name" == editing* ]]; then
    seeds=$root/tests/fuzz/corpus
    limits=(-max_len=256 -len_control=0)
  fi
  mkdir -p "$build/corpus-$name"
  log=$build/fuzz-$name.log
  UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" ASAN_OPTIONS="detect_leaks=1" \
    "$build/tests/fuzz/zelvo_fuzz_$name" -max_total_time="$seconds" -timeout=25 "${limits[@]}" \
    -artifact_prefix="$build/crashes/$name-" "$@" "$build/corpus-$name" "$seeds" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log" | tail -1)
  # With -fork=N the workers' runs add up in the last status line.
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\): .* time: \([0-9]*\)s.*/\1 runs in \2 s/p' "$log" | tail -1)
  if [ $rc -ne 0 ]; then
    failed=1
    echo "$name: FOUND A FAULT (exit $rc), see $log and $build/crashes/"
  else
    echo "$name: ${runs:-no summary}, clean"
  fi
done
exit $failed
