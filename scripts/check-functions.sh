#!/usr/bin/env bash
# Usage: scripts/check-functions.sh [FILE...]
#
# Compares the function list of the go-to dialog under the shipped C/C++ definition with the
# function definitions universal-ctags finds (ctags --c-kinds=f -x: name and line). The files
# default to the kernel's kernel/sched/core.c (Debian's linux-source, fetched by
# bench/kernel-files.sh when build/kernel/ holds no tree) and the two C samples of the view
# tests. An entry's name is the word before its "(" (a pointer's "*" left out). Prints the
# agreement per file with the misses on either side; exits 1 when a file differs. Installs
# universal-ctags when missing and builds zelvo-fold-check. ZELVO_BUILD_DIR names the build
# directory (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVO_BUILD_DIR:-$root/build}
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  tree=$(find "$build/kernel" -maxdepth 1 -type d -name 'linux-source-*' 2>/dev/null | sort -V | tail -n 1)
  if [ -z "$tree" ]; then
    "$root/bench/kernel-files.sh" >/dev/null
    tree=$(find "$build/kernel" -maxdepth 1 -type d -name 'linux-source-*' | sort -V | tail -n 1)
  fi
  files=("$tree/kernel/sched/core.c" "$root/tests/view/data/functions-kr.c" "$root/tests/view/data/functions-allman.c")
fi

"$root/scripts/install-deps.sh" universal-ctags python3
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target zelvo-fold-check >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for file in "${files[@]}"; do
  ctags --c-kinds=f -x --language-force=C "$file" | awk '{ print $3 "\t" $1 }' | sort -u >"$work/ctags"
  "$build/zelvo-fold-check" functions "$root/data/Syntax/Cpp.syx" "$file" |
    python3 -c '
import re, sys
for line in sys.stdin:
    _file, row, name = line.rstrip("\n").split("\t", 2)
    word = re.sub(r"^[*&\s]+", "", name.split("(", 1)[0]).strip()
    print(f"{row}\t{word}")
' | sort -u >"$work/zelvo"
  total=$(wc -l <"$work/ctags")
  agreed=$(comm -12 "$work/ctags" "$work/zelvo" | wc -l)
  echo "$file: $agreed of $total functions agree, $(wc -l <"$work/zelvo") listed"
  if ! cmp -s "$work/ctags" "$work/zelvo"; then
    status=1
    comm -23 "$work/ctags" "$work/zelvo" | sed 's/^/  missing: /'
    comm -13 "$work/ctags" "$work/zelvo" | sed 's/^/  extra:   /'
  fi
done
exit $status
