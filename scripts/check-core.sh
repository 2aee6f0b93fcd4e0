#!/usr/bin/env bash
# The core must stay buildable and testable without a display: no file compiled into
# zelvo_core may include a Qt header, and nothing linked from it may pull in Qt.
# Run after a build; $1 is the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ZELVO_BUILD_DIR:-$root/build}}
status=0

subsystems="platform textbuf editor view syntax search commands settings markdown app ui"
files=$(cd "$root/src" && for s in $subsystems; do [ -d "$s" ] && find "$s" -name '*.h' -o -name '*.cpp' -o -name '*.hpp'; done |
        grep -v -e '^platform/qt/' -e '/forms/' || true)
hits=$(cd "$root/src" && [ -n "$files" ] && grep -nE '^\s*#\s*include\s*<(Q[A-Za-z_]*|Qt[A-Za-z]*/[^>]*)>' $files || true)
if [ -n "$hits" ]; then
  echo "check-core: core files include Qt headers (move the code to platform/qt/ or a forms/ folder):" >&2
  echo "$hits" >&2
  status=1
fi

# A core-only test binary links zelvo_core with everything it carries; Qt must not be there.
found=0
for bin in "$build"/tests/zelvo_tests_*; do
  [ -x "$bin" ] || continue
  case "$(basename "$bin")" in zelvo_tests_gui|*_qt) continue ;; esac
  found=1
  if readelf -d "$bin" | grep -q 'NEEDED.*libQt'; then
    echo "check-core: $(basename "$bin") links Qt: zelvo_core or a test helper depends on Qt" >&2
    status=1
  fi
done
if [ $found -eq 0 ]; then
  echo "check-core: no core test binary found in $build/tests; build first" >&2
  status=1
fi
"$root/scripts/check-includes.sh" || status=1
exit $status
