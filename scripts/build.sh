#!/usr/bin/env bash
# Configures (once) and builds Zelvo into build/ (or $ZELVO_BUILD_DIR).
# Extra arguments are passed to the CMake configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVO_BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${ZELVO_BUILD_TYPE:-RelWithDebInfo}" "$@"
fi
cmake --build "$build"
