#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through ctest; then
# builds the text-buffer and editor tests with ThreadSanitizer and runs their threading cases,
# among them the seeded editing sessions with the background thread scanning beside them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/ccache-env.sh"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${ZELVO_BUILD_DIR:-$root/build}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

# ThreadSanitizer: only the test binaries that hold the threading cases, and only those.
tsan=${ZELVO_TSAN_BUILD_DIR:-$root/build-tsan}
# Its reports need only file and line, and its cases no full optimisation: line tables and -O1
# build these objects in about 60 % of the processor time that -O2 with full debug info takes.
tsan_args=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" "-DZELVO_DEBUG_INFO=lines")
if [ -n "${ZELVO_WERROR:-}" ]; then
  tsan_args+=("-DZELVO_WERROR=$ZELVO_WERROR")
fi
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELVO_SANITIZE=thread -DZELVO_BUILD_GUI=OFF -DZELVO_BUILD_BENCH=OFF "${tsan_args[@]}" >/dev/null
cmake --build "$tsan" --target zelvo_tests_textbuf zelvo_tests_editor zelvo_tests_search
GTEST_FILTER='*Threads*' TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$tsan" --output-on-failure -j "$(nproc)" -R '^(textbuf|editor|search)$'
