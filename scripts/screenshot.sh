#!/bin/sh
# Makes the README's screenshot, docs/screenshot.png: the program on a
# desktop (Xvfb with the openbox window manager) with docs/picture.png open
# in the zoom view, the tool palette beside it and the main window above.
# Run again whenever a window changes:
#
#   scripts/screenshot.sh [path/to/zolvik]
#
# Without an argument it builds zolvik (Release) first. Needs the test
# tools (scripts/packages/test.txt: xvfb, openbox, xdotool, imagemagick).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = "--inside" ]; then
    zolvik=$2
    shot=$3
    unset QT_QPA_PLATFORM
    work=$(mktemp -d)
    pids=""
    trap 'for p in $pids; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
    # The README shows the program in Italian, whatever the machine's locale.
    export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" HOME="$work/home" ZOLVIK_LANG=it
    mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
    openbox >/dev/null 2>&1 &
    pids="$pids $!"
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    (cd "$work" && exec "$zolvik" "$root/docs/picture.png") >"$work/log" 2>&1 &
    pids="$pids $!"
    main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Zolvik [0-9.]+$' | head -n 1)
    [ -n "$main" ] || { cat "$work/log" >&2; echo "screenshot: no main window" >&2; exit 1; }
    # Click the splash away (the program's other window at start).
    for _ in $(seq 100); do
        for w in $(xdotool search --onlyvisible --class '^zolvik$' 2>/dev/null); do
            [ "$w" = "$main" ] || xdotool mousemove --window "$w" 80 250 click 1 2>/dev/null || true
        done
        xdotool search --onlyvisible --name '^picture\.png  \(480 x 320\) - 100%$' >/dev/null 2>&1 && break
        sleep 0.2
    done
    zoom=$(timeout 15 xdotool search --sync --onlyvisible --name '^picture\.png  \(480 x 320\) - 100%$' | head -n 1)
    [ -n "$zoom" ] || { cat "$work/log" >&2; echo "screenshot: no zoom view" >&2; exit 1; }
    timeout 15 xdotool search --sync --onlyvisible --name '^Strumenti$' >/dev/null
    # Let the windows paint, and the pointer out of the way.
    xdotool mousemove 0 0
    sleep 1
    # The desktop's empty background (black on a bare X server) in a calm
    # colour: a flood fill from the corner reaches no window.
    import -window root "$work/raw.png"
    /usr/bin/convert "$work/raw.png" -fill '#56627a' -draw 'color 0,0 floodfill' \
        -strip "PNG24:$shot"
    exit 0
fi

if [ $# -ge 1 ]; then
    zolvik=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
else
    "$root/scripts/setup.sh" test
    cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DZOLVIK_TESTS=OFF >/dev/null
    cmake --build "$root/build-release" --target zolvik >/dev/null
    zolvik="$root/build-release/zolvik"
fi
[ -f "$root/docs/picture.png" ] || "$root/scripts/gallery.sh"
xvfb-run -a -s "-screen 0 1024x600x24" "$0" --inside "$zolvik" "$root/docs/screenshot.png"
echo "screenshot: $root/docs/screenshot.png"
