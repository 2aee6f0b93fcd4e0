#!/usr/bin/env bash
# Runs the benchmark programs (optionally only benchmarks matching FILTER, a regex) and
# prints one line per comparison:
#   NAME ours=<value><unit> floor=<value><unit> ratio=<ours/floor>
# A benchmark named NAME/ours is paired with NAME/floor from the same program (with the same
# argument segments after either, NAME/ours/0 with NAME/floor/0, printed as NAME/0), measured
# in the same run (the outside baseline or the physical limit). Their real times are
# compared, and so is every user counter both report (printed as NAME.counter).
# Some pairs print what each side measures on an indented line under theirs.
# A NAME/ours without a floor prints floor=- ratio=-. The run settings that the framework
# appends to a name (/iterations:N, /min_time:S, /manual_time, ...) are left out of NAME.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVO_BUILD_DIR:-$root/build}
filter=${1:-.}
"$root/scripts/install-deps.sh"
# The outside tools the benchmarks are measured beside.
"$root/scripts/install-deps.sh" cmark ripgrep libxml2-utils vim featherpad
ZELVO_BUILD_BENCH=ON "$root/scripts/build.sh" >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
shopt -s nullglob
# Each program's wall time, and the whole run's without the build, go to stderr: the run must
# stay within minutes.
started=$(date +%s.%N)
for prog in "$build"/bench/bench_*; do
  [ -x "$prog" ] || continue
  begun=$(date +%s.%N)
  "$prog" --benchmark_filter="$filter" --benchmark_format=json --benchmark_out="$out/$(basename "$prog").json" \
    --benchmark_out_format=json >/dev/null
  awk -v a="$begun" -v b="$(date +%s.%N)" -v p="$(basename "$prog")" 'BEGIN { printf "%s %.1f s\n", p, b - a }' >&2
done
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "bench/run.sh: the programs took %.1f s\n", b - a }' >&2
python3 - "$out" <<'PY'
import json, os, re, sys
known = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
         "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
         "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}
settings = re.compile(r"(/(iterations|min_time|min_warmup_time|repeats|threads):[^/]+"
                      r"|/(manual_time|real_time|process_time))+$")
pairing = re.compile(r"^(.*)/ours((?:/[^/]+)*)$")
def fmt(v):
    return f"{v:.4g}"
# What each side of a pair measures, for pairs whose ratio is read as a named comparison (the
# command against its engine, ours against an outside tool): printed under the pair's line.
sides = {
    "JsonPrettyPrint": "command / its engine: ours the editor's JSON pretty print of the loaded 50 MB line with its "
                       "undo record (load untimed), floor FormatJSON on the same text in memory",
    "compare": "ours / GNU diff: ours both files loaded into two editors and compared (this process, every "
               "thread), floor diff on the same two files as a whole process",
    "CompareWhole": "ours / GNU diff: both whole processes, zelvo-textio compare (start, both files opened in "
                    "editors, compared, the count printed) beside diff",
}
for fn in sorted(os.listdir(sys.argv[1])):
    try:
        with open(os.path.join(sys.argv[1], fn)) as f:
            report = json.load(f)
    except (OSError, ValueError):
        continue  # a program with no benchmark matching the filter writes nothing usable
    runs = [b for b in report.get("benchmarks", []) if b.get("run_type") == "iteration"]
    byname = {settings.sub("", b["name"]): b for b in runs}
    for name, ours in byname.items():
        # NAME/ours may carry the framework's argument segments after it (NAME/ours/0): its
        # floor is NAME/floor with the same arguments, and both print as NAME/0.
        m = pairing.match(name)
        if not m:
            continue
        base = m.group(1) + (m.group(2) or "")
        floor = byname.get(m.group(1) + "/floor" + (m.group(2) or ""))
        failed = [b for b in (ours, floor) if b is not None and b.get("error_occurred")]
        if failed:
            print(f"{base} error: {failed[0].get('error_message', '?')}")
            continue
        unit = ours["time_unit"]
        if floor is None:
            print(f"{base} ours={fmt(ours['real_time'])}{unit} floor=- ratio=-")
        else:
            ratio = ours["real_time"] / floor["real_time"] if floor["real_time"] else float("inf")
            print(f"{base} ours={fmt(ours['real_time'])}{unit} floor={fmt(floor['real_time'])}{floor['time_unit']} ratio={ratio:.3f}")
            if base in sides:
                print(f"  ({sides[base]})")
        for key, value in ours.items():
            if key in known or not isinstance(value, (int, float)):
                continue
            if floor is not None and isinstance(floor.get(key), (int, float)):
                f2 = floor[key]
                ratio = f"{value / f2:.3f}" if f2 else "inf"
                print(f"{base}.{key} ours={fmt(value)} floor={fmt(f2)} ratio={ratio}")
            else:
                print(f"{base}.{key} ours={fmt(value)} floor=- ratio=-")
PY
