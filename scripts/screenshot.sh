#!/usr/bin/env bash
# Usage: scripts/screenshot.sh FILE.png [ARGS...]
# Starts zelvo with ARGS in a private Xvfb screen using the DejaVu fonts, waits until its
# window is shown (and ZELVO_SHOT_DELAY seconds more, default 1), saves the screen as a
# PNG and ends the editor.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 FILE.png [ARGS...]" >&2; exit 2; }
shot=$(realpath -m "$1"); shift
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null
build=${ZELVO_BUILD_DIR:-$root/build}

display=""
for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "screenshot: no free X display number" >&2; exit 1; }

Xvfb "$display" -screen 0 "${ZELVO_SHOT_SIZE:-1280x800}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

XDG_RUNTIME_DIR=$(mktemp -d) FONTCONFIG_FILE="$root/scripts/fonts.conf" QT_QPA_PLATFORM=xcb "$build/zelvo" "$@" &
app=$!
shown=0
for _ in $(seq 200); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Zelvo'; then shown=1; break; fi
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
[ $shown -eq 1 ] || { echo "screenshot: the Zelvo window did not appear" >&2; exit 1; }
sleep "${ZELVO_SHOT_DELAY:-1}"
import -display "$display" -window root "$shot"
echo "$shot"
