#!/usr/bin/env bash
# Every source the build compiles in a unit (zelvo_compile_in_units, CMakeLists.txt) compiled by
# itself, with its target's flags: in a unit a source also sees what the sources before it
# included, so one that leans on a neighbour's include builds there and fails the day the unit is
# cut differently, and an editor or checker that reads it alone (compile_commands.json) reports
# errors that are not there. Each source goes through the compiler's front end only
# (-fsyntax-only, the command compile_commands.json gives it otherwise): a missing include or a
# name from a neighbour fails there, and no object is written, which takes about two thirds of
# the time of a full compile. `cmake --build BUILD --target zelvo_units_alone` builds the objects
# themselves. Run after configuring; $1 is the build folder.
# ZELVO_ALONE_JOBS sets the number of compiles run side by side (all cores by default).
# ZELVO_ALONE_SINCE=REV compiles only what changed since the merge base with REV: the sources
# changed, and every source of a unit whose last build read a changed header (with
# ZELVO_ALONE_HEADERS=0 only the sources changed). All of them take about 40 minutes of
# processor time, more than a two-core CI run has to spare.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ZELVO_BUILD_DIR:-$root/build}}
if [ ! -f "$build/build.ninja" ]; then
  echo "compile-alone: $build is not configured; run scripts/build.sh first" >&2
  exit 1
fi
base=""
if [ -n "${ZELVO_ALONE_SINCE:-}" ]; then
  base=$(git -C "$root" merge-base HEAD "$ZELVO_ALONE_SINCE")
fi
exec python3 - "$root" "$build" "$base" "${ZELVO_ALONE_HEADERS:-1}" "${ZELVO_ALONE_JOBS:-$(nproc)}" \
  "${ZELVO_ALONE_SINCE:-}" <<'PY'
import concurrent.futures, json, os, shlex, subprocess, sys
root, build, base, with_headers, jobs, since = sys.argv[1:7]
alone, unit_object = {}, {}
for e in json.load(open(os.path.join(build, "compile_commands.json"), encoding="utf-8")):
    args = shlex.split(e["command"])
    out = args[args.index("-o") + 1]
    if "_alone.dir/" in out:
        alone[e["file"]] = (e["directory"], args)
    else:
        unit_object[e["file"]] = out
changed = None
if base:
    changed = {os.path.join(root, p) for p in
               subprocess.check_output(["git", "-C", root, "diff", "--name-only", base, "--"], text=True).split()}
chosen = []
for line in open(os.path.join(build, "zelvo_units.txt"), encoding="utf-8"):
    unit, *members = line.rstrip("\n").split("\t")
    if not members:
        continue
    sources = [os.path.join(root, m) for m in members]
    headers = set()
    if changed is not None and with_headers != "0":
        deps = subprocess.run(["ninja", "-C", build, "-t", "deps", unit_object[unit]],
                              capture_output=True, text=True).stdout.split("\n")[1:]
        read = {os.path.normpath(os.path.join(build, d.strip())) for d in deps if d.strip()}
        headers = (changed & read) - set(sources)
    chosen += [s for s in sources if changed is None or headers or s in changed]
if not chosen:
    print(f"compile-alone: no source of a unit changed since {since}")
    sys.exit(0)

def syntax_only(source):
    directory, args = alone[source]
    # The front end alone: no object, no dependency file.
    command, skip = [], 0
    for a in args:
        if skip:
            skip -= 1
        elif a in ("-o", "-MT", "-MF"):
            skip = 1
        elif a not in ("-c", "-MD"):
            command.append(a)
    done = subprocess.run(command + ["-fsyntax-only"], cwd=directory, capture_output=True, text=True)
    return source, done.returncode, done.stderr

failed = 0
with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, int(jobs))) as pool:
    for source, code, errors in pool.map(syntax_only, chosen):
        if code != 0:
            failed += 1
            print(f"compile-alone: {os.path.relpath(source, root)} does not compile on its own:\n{errors}")
if failed:
    sys.exit(1)
what = f"the {len(chosen)} sources of units changed since {since}" if changed is not None else \
    f"all {len(chosen)} sources of units"
print(f"compile-alone: {what} compile on their own")
PY
