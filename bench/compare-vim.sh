#!/usr/bin/env bash
# Usage: bench/compare-vim.sh FILE [RUNS]
#
# Loads FILE with the editor's loader (build/zelvo-textio info FILE) and with vim (no vimrc,
# no viminfo, no swap file, silent Ex mode, quitting as soon as the file is read), RUNS
# times each (default 5), the two taking turns, and prints the medians in the bench format
# with vim as the floor:
#   load.<file>.wall ours=<s>s floor=<s>s ratio=<ours/floor>
#   load.<file>.peak ours=<MB>MB floor=<MB>MB ratio=<ours/floor>
#   load.<file>.bytes ours=<file size> floor=- ratio=-
#   load.<file>.peak_per_byte ours=<peak/size> floor=- ratio=-
# Wall time covers the whole process, start and exit included; peak is the process's
# maximum resident set as the kernel reports it when the process is reaped.
#
# ZELVO_CPUS=LIST runs both under `taskset -c LIST` (ZELVO_CPUS=0,1 for two-core figures).
# ZELVO_BUILD_DIR picks the build directory (default build/); zelvo-textio is built there
# first. vim is installed from Debian's packages when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVO_BUILD_DIR:-$root/build}

usage() {
  echo "usage: bench/compare-vim.sh FILE [RUNS]" >&2
  exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage
file=$1
runs=${2:-5}
[[ $runs =~ ^[1-9][0-9]*$ ]] || usage
[ -f "$file" ] || { echo "compare-vim: no such file: $file" >&2; exit 1; }

# The outside baseline and the interpreter that measures.
"$root/scripts/install-deps.sh" vim python3

if [ -f "$build/build.ninja" ]; then
  cmake --build "$build" --target zelvo-textio >/dev/null
else
  "$root/scripts/install-deps.sh"
  ZELVO_BUILD_DIR=$build "$root/scripts/build.sh" >/dev/null
fi

pin=()
if [ -n "${ZELVO_CPUS:-}" ]; then
  taskset -c "$ZELVO_CPUS" true || { echo "compare-vim: cannot pin to CPUs $ZELVO_CPUS" >&2; exit 1; }
  pin=(taskset -c "$ZELVO_CPUS")
fi

python3 - "$file" "$runs" "${ZELVO_CPUS:-all}" -- "${pin[@]}" -- "$build/zelvo-textio" info "$file" \
  -- vim -N -u NONE -i NONE -n -es -c 'qa!' "$file" <<'PY'
import os, re, statistics, sys, tempfile, time

path, runs, cpus = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rest = sys.argv[5:]
cut = rest.index("--")
pin, rest = rest[:cut], rest[cut + 1:]
cut = rest.index("--")
ours_cmd, vim_cmd = pin + rest[:cut], pin + rest[cut + 1:]
size = os.path.getsize(path)
name = "load." + re.sub(r"\s", "_", os.path.basename(path))

def run(cmd):
    """Wall seconds and peak resident bytes of one run of cmd; its stdout."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        actions = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
                   (os.POSIX_SPAWN_DUP2, out.fileno(), 1),
                   (os.POSIX_SPAWN_DUP2, err.fileno(), 2)]
        start = time.perf_counter()
        pid = os.posix_spawnp(cmd[0], cmd, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        if code != 0:
            sys.stderr.write(err.read().decode(errors="replace"))
            sys.exit(f"compare-vim: {' '.join(cmd)} exited with {code}")
        return wall, usage.ru_maxrss * 1024, out.read().decode(errors="replace").strip()

# Both read the file from the page cache, not the first one from disk.
with open(path, "rb") as f:
    while f.read(1 << 20):
        pass

ours_wall, ours_peak, vim_wall, vim_peak = [], [], [], []
for i in range(runs):
    wall, peak, said = run(ours_cmd)
    ours_wall.append(wall)
    ours_peak.append(peak)
    if i == 0:
        print(f"compare-vim: {path}: {size} bytes, {runs} run(s) each, medians, CPUs {cpus}; "
              f"zelvo-textio: {said}", file=sys.stderr)
    wall, peak, _ = run(vim_cmd)
    vim_wall.append(wall)
    vim_peak.append(peak)

def fmt(v):
    return f"{v:.4g}"

def line(suffix, ours, floor, unit):
    print(f"{name}.{suffix} ours={fmt(ours)}{unit} floor={fmt(floor)}{unit} ratio={ours / floor:.3f}")

ow, vw = statistics.median(ours_wall), statistics.median(vim_wall)
op, vp = statistics.median(ours_peak), statistics.median(vim_peak)
line("wall", ow, vw, "s")
line("peak", op / 1e6, vp / 1e6, "MB")
print(f"{name}.bytes ours={size} floor=- ratio=-")
print(f"{name}.peak_per_byte ours={fmt(op / size) if size else '-'} floor=- ratio=-")
PY
