#!/usr/bin/env bash
# Usage: scripts/check-folds.sh [c] [python] [xml] [html]      (all four when none is named)
#
# Checks the folds of the shipped definitions against outside parsers on real files and
# prints the agreement per language with the misses:
#   c       functions of the kernel's kernel/ folder (Debian's linux-source, fetched by
#           bench/kernel-files.sh when build/kernel/ holds no tree) against universal-ctags:
#           a fold from the function's opening brace row to ctags' end row
#   python  functions, methods and classes of Debian's python3 standard library against
#           universal-ctags: a fold from the definition's row to ctags' end row
#   xml     the elements of the well-formed XML files under /usr/share and /etc/fonts against
#           pugixml: a fold from the start tag's row to the end tag's row
#   html    the block elements the HTML definition folds, in the pages under /usr/share/doc
#           that are well-formed XML, against pugixml the same way
# Only items spanning 3 or more rows count. Installs universal-ctags when missing and builds
# zelvo-fold-check. ZELVO_BUILD_DIR names the build directory (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVO_BUILD_DIR:-$root/build}
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(c python xml html)

"$root/scripts/install-deps.sh" universal-ctags python3
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target zelvo-fold-check >/dev/null
tool=$build/zelvo-fold-check
syntax=$root/data/Syntax
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Names read NUL-separated from standard input, in byte order, into the file given.
sorted_list() { LC_ALL=C sort -z >"$1"; }

compare_ctags() { # LABEL LANGUAGE DEFINITION LIST
  local label=$1 language=$2 definition=$3 list=$4
  xargs -0 -a "$list" ctags --fields=+ne --sort=no -o - >"$work/tags"
  xargs -0 -a "$list" "$tool" folds "$definition" >"$work/folds"
  python3 "$root/scripts/compare-folds.py" ctags "$label" "$language" "$work/tags" "$work/folds"
}

compare_elements() { # LABEL DEFINITION LIST [NAMES]
  local label=$1 definition=$2 list=$3 names=${4:-}
  # Files that are not well-formed are left out (named on standard error by the tool).
  xargs -0 -a "$list" "$tool" elements >"$work/elements" 2>"$work/rejected" || true
  cut -f1 "$work/elements" | uniq | tr '\n' '\0' >"$work/wellformed"
  echo "$label: $(tr -cd '\0' <"$work/wellformed" | wc -c) well-formed files," \
    "$(wc -l <"$work/rejected") left out"
  xargs -0 -a "$work/wellformed" "$tool" folds "$definition" >"$work/folds"
  python3 "$root/scripts/compare-folds.py" elements "$label" "$work/elements" "$work/folds" $names
}

for language in "${languages[@]}"; do
  case $language in
  c)
    tree=$(find "$build/kernel" -maxdepth 1 -type d -name 'linux-source-*' 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$tree" ]; then
      "$root/bench/kernel-files.sh" >/dev/null
      tree=$(find "$build/kernel" -maxdepth 1 -type d -name 'linux-source-*' | sort -V | tail -n 1)
    fi
    find "$tree/kernel" -name '*.c' -print0 | sorted_list "$work/c.list"
    compare_ctags "C functions" c "$syntax/Cpp.syx" "$work/c.list"
    ;;
  python)
    python=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_paths()["stdlib"])')
    find "$python" -name '*.py' -not -path '*/dist-packages/*' -not -path '*/site-packages/*' -print0 |
      sorted_list "$work/py.list"
    compare_ctags "Python def and class" python "$syntax/Python.syx" "$work/py.list"
    ;;
  xml)
    find /usr/share /etc/fonts -type f \( -name '*.xml' -o -name '*.conf' \) -size -2M -print0 2>/dev/null |
      xargs -0 grep -lZ '^<?xml' 2>/dev/null | sorted_list "$work/xml.list" || true
    compare_elements "XML elements" "$syntax/XML.syx" "$work/xml.list"
    ;;
  html)
    find /usr/share/doc -type f \( -name '*.html' -o -name '*.htm' \) -print0 | sorted_list "$work/html.list"
    names=$(sed -n 's/^[0-9]*_Id=<//p' "$syntax/HTML.syx" | paste -sd, -)
    compare_elements "HTML elements ($names)" "$syntax/HTML.syx" "$work/html.list" "$names"
    ;;
  *)
    echo "check-folds: no such language: $language (c, python, xml, html)" >&2
    exit 2
    ;;
  esac
done
