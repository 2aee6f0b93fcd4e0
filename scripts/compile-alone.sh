#!/usr/bin/env bash
# Every source the build compiles in a unit (zelvo_compile_in_units, CMakeLists.txt) compiled by
# itself, with its target's flags: in a unit a source also sees what the sources before it
# included, so one that leans on a neighbour's include builds there and fails the day the unit is
# cut differently, and an editor or checker that reads it alone (compile_commands.json) reports
# errors that are not there. The objects are built only for this (zelvo_units_alone) and cached
# by the compiler cache as the build's are. Run after configuring; $1 is the build folder.
# ZELVO_ALONE_JOBS sets the number of compiles run side by side (all cores by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/ccache-env.sh"
build=${1:-${ZELVO_BUILD_DIR:-$root/build}}
if [ ! -f "$build/build.ninja" ]; then
  echo "compile-alone: $build is not configured; run scripts/build.sh first" >&2
  exit 1
fi
cmake --build "$build" --target zelvo_units_alone -j "${ZELVO_ALONE_JOBS:-$(nproc)}"
echo "compile-alone: every source of a unit compiles on its own"
