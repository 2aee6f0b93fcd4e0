#!/usr/bin/env bash
# Every source the build compiles in a unit (zelvo_compile_in_units, CMakeLists.txt) compiled by
# itself, with its target's flags: in a unit a source also sees what the sources before it
# included, so one that leans on a neighbour's include builds there and fails the day the unit is
# cut differently, and an editor or checker that reads it alone (compile_commands.json) reports
# errors that are not there. The objects are built only for this (zelvo_units_alone) and cached
# by the compiler cache as the build's are. Run after configuring; $1 is the build folder.
# ZELVO_ALONE_JOBS sets the number of compiles run side by side (all cores by default).
# ZELVO_ALONE_SINCE=REV compiles only what changed since the merge base with REV: the sources
# changed, and every source of a unit whose last build read a changed header (with
# ZELVO_ALONE_HEADERS=0 only the sources changed). All of them take about 55 minutes of
# processor time without the compiler cache, more than a two-core CI run has to spare.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/ccache-env.sh"
build=${1:-${ZELVO_BUILD_DIR:-$root/build}}
if [ ! -f "$build/build.ninja" ]; then
  echo "compile-alone: $build is not configured; run scripts/build.sh first" >&2
  exit 1
fi
jobs=${ZELVO_ALONE_JOBS:-$(nproc)}
if [ -z "${ZELVO_ALONE_SINCE:-}" ]; then
  cmake --build "$build" --target zelvo_units_alone -j "$jobs"
  echo "compile-alone: every source of a unit compiles on its own"
  exit 0
fi
base=$(git -C "$root" merge-base HEAD "$ZELVO_ALONE_SINCE")
mapfile -t objects < <(python3 - "$root" "$build" "$base" "${ZELVO_ALONE_HEADERS:-1}" <<'PY'
import json, os, shlex, subprocess, sys
root, build, base, with_headers = sys.argv[1:5]
changed = {os.path.join(root, p) for p in
           subprocess.check_output(["git", "-C", root, "diff", "--name-only", base, "--"], text=True).split()}
alone, unit_object = {}, {}
for e in json.load(open(os.path.join(build, "compile_commands.json"), encoding="utf-8")):
    args = shlex.split(e["command"])
    out = args[args.index("-o") + 1]
    if "_alone.dir/" in out:
        alone[e["file"]] = out
    else:
        unit_object[e["file"]] = out
for line in open(os.path.join(build, "zelvo_units.txt"), encoding="utf-8"):
    unit, *members = line.rstrip("\n").split("\t")
    if not members:
        continue
    sources = [os.path.join(root, m) for m in members]
    headers = set()
    if with_headers != "0":
        deps = subprocess.run(["ninja", "-C", build, "-t", "deps", unit_object[unit]],
                              capture_output=True, text=True).stdout.split("\n")[1:]
        read = {os.path.normpath(os.path.join(build, d.strip())) for d in deps if d.strip()}
        headers = (changed & read) - set(sources)
    for source in sources:
        if headers or source in changed:
            print(alone[source])
PY
)
if [ ${#objects[@]} -eq 0 ]; then
  echo "compile-alone: no source of a unit changed since $ZELVO_ALONE_SINCE"
  exit 0
fi
cmake --build "$build" --target "${objects[@]}" -j "$jobs"
echo "compile-alone: the ${#objects[@]} sources of units changed since $ZELVO_ALONE_SINCE compile on their own"
