#!/usr/bin/env bash
# Configures (once) and builds Zelvo into build/ (or $ZELVO_BUILD_DIR).
# Extra arguments are passed to the CMake configure step. ZELVO_WERROR=ON (CI sets it)
# turns every compiler warning into an error; ZELVO_BUILD_BENCH=OFF (CI sets it) leaves the
# benchmark programs out and ON (bench/run.sh) puts them back. ZELVO_DEBUG_INFO=lines (CI sets
# it) keeps only line tables as debug information.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/ccache-env.sh"
build=${ZELVO_BUILD_DIR:-$root/build}
args=("$@")
if [ -n "${ZELVO_WERROR:-}" ]; then
  args+=("-DZELVO_WERROR=$ZELVO_WERROR")
fi
if [ -n "${ZELVO_BUILD_BENCH:-}" ]; then
  args+=("-DZELVO_BUILD_BENCH=$ZELVO_BUILD_BENCH")
fi
if [ -n "${ZELVO_DEBUG_INFO:-}" ]; then
  args+=("-DZELVO_DEBUG_INFO=$ZELVO_DEBUG_INFO")
fi
if [ ! -f "$build/build.ninja" ] || [ ${#args[@]} -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${ZELVO_BUILD_TYPE:-RelWithDebInfo}" "${args[@]}"
fi
cmake --build "$build"
