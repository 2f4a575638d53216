#!/bin/sh
# End-to-end test of the real program on a real X server (Xvfb): the splash
# is closed with a mouse click on its picture, then the program is quit with
# key presses through "&File" and "&Esci..."; it must end by itself within
# 20 seconds.
#
# usage: smoke_test.sh path/to/zolvik
set -u

if [ "${1:-}" != "--inside" ]; then
    zolvik=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$zolvik"
fi
zolvik=$2
# ctest runs the other tests offscreen; this one needs the X server.
unset QT_QPA_PLATFORM
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

fail() {
    echo "smoke test: $*" >&2
    kill "$pid" 2>/dev/null
    cat "$work/log" >&2
    exit 1
}

"$zolvik" >"$work/log" 2>&1 &
pid=$!

# The main window is "Zolvik" and the version; the splash, without a
# caption, is the program's other visible window.
main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Zolvik [0-9.]+$' | head -n 1)
[ -n "$main" ] || fail "the main window did not appear"
others() {
    for w in $(xdotool search --onlyvisible --class '^zolvik$' 2>/dev/null); do
        [ "$w" = "$main" ] || echo "$w"
    done
}
splash=""
for _ in $(seq 50); do
    splash=$(others | head -n 1)
    [ -n "$splash" ] && break
    sleep 0.1
done
[ -n "$splash" ] || fail "the splash window did not appear"
sleep 1

# A click on the picture, well away from the version label.
xdotool mousemove --window "$splash" 80 250 click 1
for _ in $(seq 50); do
    [ -z "$(others)" ] && break
    sleep 0.1
done
[ -z "$(others)" ] || fail "the splash is still shown"
kill -0 "$pid" 2>/dev/null || fail "the program ended when the splash closed"
sleep 0.5

# Alt+F opens "&File", E chooses "&Esci...".
xdotool key alt+f
sleep 0.5
xdotool key e

for _ in $(seq 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        [ "$status" -eq 0 ] || fail "the program ended with status $status"
        exit 0
    fi
    sleep 0.1
done
fail "the program did not end within 20 seconds of Esci"
