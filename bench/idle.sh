#!/bin/sh
# The window at rest: 18 documents open, the document map shown, the pointer resting on the
# text, nothing typed. Prints the processor time the program took over SECONDS (30 unless
# given) in clock ticks and as a share of one core, and how often its threads woke in that
# time (their voluntary context switches: every timer that fires and every timed wait that
# ends wakes one).
#
#   bench/idle.sh [BUILD_DIR] [SECONDS]
#
# Runs build/zelvo under a private Xvfb display with a settings folder of its own; needs
# Xvfb and xdotool.
set -eu

build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/zelvo-idle.XXXXXX)
display=:$((200 + $$ % 500))
xvfb=
zelvo=

cleanup() {
    # The program writes its settings as it ends: the folder goes once it has.
    [ -n "$zelvo" ] && kill "$zelvo" 2>/dev/null && wait "$zelvo" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/home/.config/Zelvo" "$work/run" "$work/docs"
chmod 700 "$work/run"
printf '[EditorMisc]\nShowDocumentMap=1\n' >"$work/home/.config/Zelvo/Zelvo.ini"
# Eighteen source files of the project itself, of a few hundred rows each.
i=0
for f in "$source_dir"/src/editor/*.cpp; do
    i=$((i + 1))
    cp "$f" "$work/docs/doc$i.cpp"
    [ $i -ge 18 ] && break
done

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY="$display"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" \
    FONTCONFIG_FILE="$source_dir/scripts/fonts.conf" QT_QPA_PLATFORM=xcb \
    "$build/zelvo" "$work"/docs/*.cpp >/dev/null 2>&1 &
zelvo=$!

# Until the window is up and has loaded and scanned its documents.
window=
for _ in $(seq 1 60); do
    window=$(xdotool search --pid "$zelvo" --onlyvisible --name . 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || { echo "idle: no window" >&2; exit 1; }
# The offer to switch the C++ highlighter on, on a first start, is taken.
for _ in $(seq 1 20); do
    sleep 0.5
    if [ "$(xdotool search --pid "$zelvo" --onlyvisible --name . 2>/dev/null | wc -l)" -gt 1 ]; then
        xdotool key Return
        break
    fi
done
xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0
sleep 3
# On the text: left of the middle, well clear of the map at the right.
xdotool mousemove 400 400
# A minute at rest first: the editors' threads finish their work and count their quiet
# ticks (100 of them, half a second each in a tab not shown) before they wait for work.
sleep "${ZELVO_IDLE_SETTLE:-60}"

ticks() { awk '{ print $14 + $15 }' "/proc/$zelvo/stat"; }
# Every time one of its threads went to sleep and was woken again (a timer, a timed wait).
wakes() { cat /proc/"$zelvo"/task/*/status | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
hz=$(getconf CLK_TCK)
before=$(ticks)
woken=$(wakes)
sleep "$seconds"
after=$(ticks)
awk -v t=$((after - before)) -v w=$(($(wakes) - woken)) -v s="$seconds" -v hz="$hz" 'BEGIN {
    printf "idle ticks=%d seconds=%d core=%.2f%% wakes=%d wakes_per_second=%.1f\n", t, s, 100 * t / (hz * s), w, w / s }'
