#!/usr/bin/env bash
# What a clean build costs, in processor seconds (user + system of each compiler and linker
# process, from wait4), split into the program's objects (src/) and the tests' (tests/): the
# CI configuration (warnings as errors, line tables, no benchmark programs), no compiler cache,
# in a build folder of its own. The compile of each header on its own (zelvo_header_check) is
# counted apart. Wall time means little on a shared machine; these do not.
#   bench/build-cost.sh [BUILD_DIR] [JOBS]     (defaults: build-cost in the checkout, 3)
# Leaves BUILD_DIR/cost.log (seconds, compile or link, output, first object) for a closer look.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-cost}
jobs=${2:-3}
launcher=$root/bench/build-cost-launcher.py
rm -rf "$build"
# The launcher stands where the compiler cache would (the top level puts CCACHE_PROGRAM there).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVO_WERROR=ON \
  -DZELVO_BUILD_BENCH=OFF -DZELVO_DEBUG_INFO=lines -DCCACHE_PROGRAM="$launcher" \
  -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" >/dev/null
export ZELVO_COST_LOG=$build/cost.log CCACHE_DISABLE=1
: >"$ZELVO_COST_LOG"
cmake --build "$build" -j "$jobs" >"$build/build-output.log"
awk -F'\t' '
  {
    side = ($4 ~ /^tests\//) ? "tests" : ($4 ~ /zelvo_header_check/) ? "header-check" : "src"
    s[side " " $2] += $1; n[side " " $2]++; t[side] += $1
  }
  END {
    for (k in s) printf "%-22s %5d steps %9.1f s\n", k, n[k], s[k]
    printf "src total          %9.1f s\ntests total        %9.1f s (%.0f %% of src and tests)\n",
      t["src"], t["tests"], 100 * t["tests"] / (t["src"] + t["tests"])
    printf "header-check total %9.1f s\n", t["header-check"]
  }' "$ZELVO_COST_LOG" | sort
