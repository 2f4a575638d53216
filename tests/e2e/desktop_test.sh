#!/bin/sh
# The real program on a desktop (Xvfb with the openbox window manager),
# driven by real key and mouse events from xdotool:
#   1. "zolvik FILE" with a relative FILE shows it at once, without the
#      splash and without any click, as "&Apri" would open it
#      ("percors.dat", in the per-user data folder, remembers it); Ctrl+Q
#      quits.
#   1b. killed outright the moment its picture shows, it has remembered
#      the path all the same.
#   2. "zolvik MISSING" says the file was not found and keeps running.
#   3. a file dragged from another program onto the main window opens; a
#      second one dragged onto the zoom view replaces it.
#   4. a phone's portrait photo (a 300 x 200 JPEG, red over blue, whose
#      Exif orientation 6 says "turn a quarter clockwise") opens upright:
#      200 x 300, blue on the left and red on the right of the view.
# Windows are waited for by their titles; every case ends within a minute.
#
# usage: desktop_test.sh path/to/zolvik path/to/zolvik_drag_source tests/data
set -u

if [ "${1:-}" != "--inside" ]; then
    zolvik=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    source=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
    data=$(cd "$3" && pwd)
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$zolvik" "$source" "$data"
fi
zolvik=$2
source=$3
data=$4
unset QT_QPA_PLATFORM
work=$(mktemp -d)
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$work/start" "$work/pics" && chmod 700 "$XDG_RUNTIME_DIR"
cp "$data/open_300x200.jpg" "$work/pics/mare.jpg"
cp "$data/png24.png" "$work/pics/colori.png"
here=$(cd "$(dirname "$0")" && pwd)

case_name=""
fail() {
    echo "desktop test ($case_name): $*" >&2
    # What the screen showed, when asked for (ZOLVIK_E2E_SHOT=file.png).
    [ -n "${ZOLVIK_E2E_SHOT:-}" ] && import -window root "$ZOLVIK_E2E_SHOT" 2>/dev/null
    [ -f "$work/log" ] && cat "$work/log" >&2
    exit 1
}

openbox >"$work/openbox.log" 2>&1 &
pids="$pids $!"
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

# The id of the visible window whose title matches the pattern, waiting up
# to $2 seconds (default 30: the machine may be busy). Asked again and again
# rather than with "search --sync": a search ends at once, empty, when a
# window it looks at vanishes meanwhile (the drag source after a drop).
window() {
    limit=$(($(date +%s) + ${2:-30}))
    while :; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$id" ] && echo "$id" && return 0
        [ "$(date +%s)" -lt "$limit" ] || return 0
        sleep 0.1
    done
}
# Waits until no visible window matches the pattern.
gone() {
    for _ in $(seq 100); do
        [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}

# Starts the program with the given arguments from $work/start; sets $pid
# and $main.
launch() {
    (cd "$work/start" && exec "$zolvik" "$@") >"$work/log" 2>&1 &
    pid=$!
    pids="$pids $pid"
    main=$(window '^Zolvik [0-9.]+$')
    [ -n "$main" ] || fail "the main window did not appear"
}

# The program's visible windows other than the main window and the picture's.
others() {
    for w in $(xdotool search --onlyvisible --class '^zolvik$' 2>/dev/null); do
        [ "$w" = "$main" ] && continue
        case $(xdotool getwindowname "$w" 2>/dev/null) in
            Strumenti | *"%") continue ;;
        esac
        echo "$w"
    done
}

# Starts the program without arguments and clicks the splash away (it may
# have gone by itself after its 3 seconds on a busy machine).
start() {
    launch "$@"
    splash=""
    for _ in $(seq 100); do
        for w in $(xdotool search --onlyvisible --class '^zolvik$' 2>/dev/null); do
            [ "$w" = "$main" ] || splash=$w
        done
        [ -n "$splash" ] && break
        sleep 0.1
    done
    [ -n "$splash" ] || fail "the splash did not appear"
    # A click on the splash.
    for _ in $(seq 50); do
        xdotool mousemove --window "$splash" 80 250 click 1 2>/dev/null
        xdotool getwindowname "$splash" >/dev/null 2>&1 || break
        xwininfo -id "$splash" 2>/dev/null | grep -q IsViewable || break
        sleep 0.2
    done
}

# Waits for the program to end by itself with status 0.
ends() {
    for _ in $(seq 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            status=$?
            [ "$status" -eq 0 ] || fail "the program ended with status $status"
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end"
}

# Ctrl+Q in the main window (real key events to the focused window).
quit() {
    main=$(window '^Zolvik [0-9.]+$')
    [ -n "$main" ] || fail "the main window is gone"
    xdotool windowactivate --sync "$main" 2>/dev/null
    xdotool key ctrl+q
    ends
}

# Drags $1 from the drag source onto window $2 at ($3, $4) and checks that
# the drop was taken.
drag() {
    "$source" "$1" >"$work/source.out" 2>"$work/source.log" &
    src_pid=$!
    pids="$pids $src_pid"
    src=$(window '^zolvik drag source$')
    [ -n "$src" ] || fail "the drag source did not appear"
    xdotool windowactivate --sync "$src" 2>/dev/null
    xdotool mousemove --window "$src" 60 50 mousedown 1
    for _ in $(seq 100); do
        grep -q '^drag started' "$work/source.out" && break
        sleep 0.1
    done
    grep -q '^drag started' "$work/source.out" || fail "the drag did not start"
    # The drag follows the pointer: a few steps towards the target.
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --window "$2" $(($3 + 6 - step)) $(($4 + step % 2))
        sleep 0.1
    done
    sleep 0.3
    xdotool mouseup 1
    for _ in $(seq 100); do
        grep -q '^drop' "$work/source.out" && break
        sleep 0.1
    done
    kill "$src_pid" 2>/dev/null
    grep -q '^drop taken' "$work/source.out" ||
        fail "the drop on window $2 was not taken: $(cat "$work/source.out" "$work/source.log")"
}

# --- 1. zolvik FILE ---------------------------------------------------------
case_name="zolvik FILE"
remembered="$XDG_DATA_HOME/zolvik/percors.dat"
launch ../pics/mare.jpg
# Until the picture shows, no other window (no splash) comes up.
zoom=""
for _ in $(seq 300); do
    [ -z "$(others)" ] || fail "another window (the splash?) came up: $(others)"
    zoom=$(xdotool search --onlyvisible --name '^mare\.jpg  \(300 x 200\) - 100%$' 2>/dev/null)
    [ -n "$zoom" ] && break
    sleep 0.1
done
[ -n "$zoom" ] || fail "the zoom view of mare.jpg did not appear without a click"
grep -q "\"$work/pics/mare.jpg\"" "$remembered" 2>/dev/null ||
    fail "percors.dat does not hold the path: $(cat "$remembered" 2>&1)"
[ ! -e "$work/start/percors.dat" ] || fail "percors.dat was written into the start-up folder"
quit

# --- 1b. killed as soon as the picture shows ----------------------------------
# The path is on disk by the time the picture is: a program killed outright
# the moment its view appears has remembered it, with nothing half-written.
case_name="zolvik FILE, killed at once"
rm -f "$remembered"
launch ../pics/colori.png
zoom=""
for _ in $(seq 600); do
    zoom=$(xdotool search --onlyvisible --name '^colori\.png  \(8 x 4\) - 100%$' 2>/dev/null)
    [ -n "$zoom" ] && break
    sleep 0.05
done
[ -n "$zoom" ] || fail "the zoom view of colori.png did not appear"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
[ "$(cat "$remembered" 2>&1)" = "$(printf '"%s"\r' "$work/pics/colori.png")" ] ||
    fail "percors.dat does not hold the path: $(cat "$remembered" 2>&1)"
[ "$(ls -A "$(dirname "$remembered")")" = percors.dat ] ||
    fail "the data folder holds more than percors.dat: $(ls -A "$(dirname "$remembered")")"

# --- 2. zolvik MISSING ------------------------------------------------------
case_name="zolvik MISSING"
rm -f "$remembered"
launch nothere.png
box=$(window '^Attenzione!$')
[ -n "$box" ] || fail "no message about the missing file"
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key Return
gone '^Attenzione!$' || fail "the message stayed"
kill -0 "$pid" 2>/dev/null || fail "the program ended after the message"
[ -z "$(xdotool search --onlyvisible --name '100%\)?$' 2>/dev/null)" ] || fail "a picture opened"
[ ! -e "$remembered" ] || fail "percors.dat was written for a missing file"
quit

# --- 3. drag and drop ---------------------------------------------------------
case_name="drop"
start
drag "$work/pics/mare.jpg" "$main" 150 5
zoom=$(window '^mare\.jpg  \(300 x 200\) - 100%$')
[ -n "$zoom" ] || fail "the picture dropped on the main window did not open"
drag "$work/pics/colori.png" "$zoom" 150 100
window '^colori\.png  \(8 x 4\) - 100%$' >/dev/null ||
    fail "the picture dropped on the zoom view did not open"
quit

# --- 4. a portrait photo --------------------------------------------------------
case_name="portrait photo"
# The portrait photo: ImageMagick draws it, an APP1 "Exif" segment holding
# Orientation 6 (little-endian, one entry) goes right after the JPEG's SOI.
convert -version 2>/dev/null | grep -q ImageMagick || fail "convert is not ImageMagick's"
convert -size 300x100 xc:red -size 300x100 xc:blue -append -quality 95 "$work/stored.jpg"
/usr/bin/python3 - "$work/stored.jpg" "$work/pics/ritratto.jpg" <<'PY'
import struct, sys
jpeg = open(sys.argv[1], "rb").read()
tiff = b"II*\0" + struct.pack("<IH", 8, 1) + struct.pack("<HHIHH", 274, 3, 1, 6, 0) + b"\0" * 4
app1 = b"\xff\xe1" + struct.pack(">H", 2 + 6 + len(tiff)) + b"Exif\0\0" + tiff
open(sys.argv[2], "wb").write(jpeg[:2] + app1 + jpeg[2:])
PY
launch ../pics/ritratto.jpg
zoom=$(window '^ritratto\.jpg  \(200 x 300\) - 100%$')
[ -n "$zoom" ] || fail "the photo did not open upright as 200 x 300: $(xdotool search --onlyvisible --name '100%$' getwindowname 2>&1)"
X=$(xwininfo -id "$zoom" | awk '/Absolute upper-left X/ {print $4}')
Y=$(xwininfo -id "$zoom" | awk '/Absolute upper-left Y/ {print $4}')
# The view may still be drawing: asked again for a few seconds.
for _ in $(seq 50); do
    left=$(/usr/bin/python3 "$here/probe.py" patch-colour $((X + 40)) $((Y + 150)))
    right=$(/usr/bin/python3 "$here/probe.py" patch-colour $((X + 150)) $((Y + 150)))
    [ "$left/$right" = "blue/red" ] && break
    sleep 0.1
done
[ "$left/$right" = "blue/red" ] || fail "the view shows $left on the left and $right on the right"
quit
echo "desktop test: ok"
