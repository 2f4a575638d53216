# Shared steps of the end-to-end scripts (tests/e2e/windows_test.sh, the
# window benchmark): the real program under a real window manager (openbox) on the
# X server of the caller (xvfb-run), driven only by real X input (xdotool).
# Every wait is for a window by its title or a state, with a deadline;
# nothing sleeps blindly. Source it with "." after setting DISPLAY.

# die MESSAGE: ends the script; the caller's EXIT trap cleans up.
die() {
    echo "${E2E_NAME:-e2e}: $*" >&2
    # What the screen showed, when asked for (ZOLVIK_E2E_SHOT=file.png).
    [ -n "${ZOLVIK_E2E_SHOT:-}" ] && import -window root "$ZOLVIK_E2E_SHOT" 2>/dev/null
    [ -n "${E2E_LOG:-}" ] && [ -s "$E2E_LOG" ] && tail -n 20 "$E2E_LOG" >&2
    exit 1
}

# until_true SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds;
# fails after SECONDS.
until_true() {
    limit=$(($(date +%s%N) + $1 * 1000000000))
    shift
    while ! "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$limit" ] || return 1
        sleep 0.05
    done
}

# window TITLE_REGEX: the id of the visible window of that title, if any.
window() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1
}
has_window() { [ -n "$(window "$1")" ]; }
no_window() { [ -z "$(window "$1")" ]; }

# wait_window TITLE_REGEX [SECONDS]: prints the window's id.
wait_window() {
    until_true "${2:-20}" has_window "$1" || die "no window \"$1\" within ${2:-20} s"
    window "$1"
}
wait_gone() {
    until_true "${2:-20}" no_window "$1" || die "window \"$1\" still there after ${2:-20} s"
}

# geometry ID: sets X Y (client origin on screen) WIDTH HEIGHT of a window.
# (xwininfo: xdotool's position counts the window manager's frame twice.)
geometry() {
    [ -n "$1" ] || die "geometry of a window that is not there"
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print "X=" $4 }
        /Absolute upper-left Y/ { print "Y=" $4 }
        /^  Width:/ { print "WIDTH=" $2 } /^  Height:/ { print "HEIGHT=" $2 }')"
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# start_wm: openbox, ready when it owns the screen. When it does not come,
# what openbox and the X server said is shown with the failure.
start_wm() {
    openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
    E2E_WM=$!
    until_true 20 wm_running && return
    E2E_LOG="$E2E_WORK/openbox.log"
    kill -0 "$E2E_WM" 2>/dev/null || echo "openbox has ended" >>"$E2E_LOG"
    xprop -root _NET_SUPPORTING_WM_CHECK >>"$E2E_LOG" 2>&1
    die "openbox did not start on $DISPLAY"
}

active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }

# start_program BINARY: starts zolvik with folders of its own under $E2E_WORK
# and clicks its splash away (it may also have gone by itself, after its
# 3 seconds, on a busy machine); the main window (E2E_MAIN, titled
# E2E_TITLE) then has the focus.
start_program() {
    export XDG_DATA_HOME="$E2E_WORK/data" XDG_RUNTIME_DIR="$E2E_WORK/run"
    mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    E2E_LOG="$E2E_WORK/log"
    (cd "$E2E_WORK" && exec "$1") >"$E2E_LOG" 2>&1 &
    E2E_PID=$!
    E2E_MAIN=$(wait_window '^Zolvik [0-9.]+$')
    E2E_TITLE=$(xdotool getwindowname "$E2E_MAIN")  # "Zolvik" and the version
    # The splash has no caption: it is the program's other visible window.
    until_true 20 splash_shown || die "the splash did not appear"
    splash=$(splash_window)
    if [ -n "$splash" ] && xwininfo -id "$splash" >/dev/null 2>&1; then
        geometry "$splash"
        xdotool mousemove $((X + 80)) $((Y + 250)) click 1
    fi
    until_true 20 splash_gone || die "the splash did not close"
    until_true 10 active_is "$E2E_TITLE" || die "the main window has no focus after the splash"
}

# frame ID: sets FX FY FW FH, the window's frame on the screen (its client
# area and the window manager's _NET_FRAME_EXTENTS), and X Y WIDTH HEIGHT.
frame() {
    geometry "$1"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //' | tr -d ' ')
    left=${extents%%,*} rest=${extents#*,}
    right=${rest%%,*} rest=${rest#*,}
    top=${rest%%,*} bottom=${rest#*,}
    FX=$((X - left)) FY=$((Y - top)) FW=$((WIDTH + left + right)) FH=$((HEIGHT + top + bottom))
    FTOP=$top
}

hex() { printf '0x%x' "$1"; }

# stacking_index ID: the window's place in the window manager's stacking
# order, bottom first.
stacking_index() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr ',' '\n' |
        grep -n -x "$(hex "$1")" | cut -d: -f1
}

# above A B: window A is stacked above window B.
above() { [ "$(stacking_index "$1")" -gt "$(stacking_index "$2")" ]; }

# unobscured ID: the window's frame lies on the screen and no window stacked
# above it overlaps it.
unobscured() {
    frame "$1"
    [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] && [ $((FX + FW)) -le "$SCREEN_W" ] &&
        [ $((FY + FH)) -le "$SCREEN_H" ] || return 1
    ax=$FX ay=$FY aw=$FW ah=$FH at=$(stacking_index "$1")
    for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr ',' ' '); do
        [ "$(stacking_index "$w")" -gt "$at" ] || continue
        frame "$w"
        [ $((FX + FW)) -le "$ax" ] || [ $((ax + aw)) -le "$FX" ] ||
            [ $((FY + FH)) -le "$ay" ] || [ $((ay + ah)) -le "$FY" ] || return 1
    done
}

# popup_height: the height of the program's visible popup menu (a window
# titled with the program's name), 0 when none is up.
popup_height() {
    for w in $(xdotool search --onlyvisible --class '^zolvik$' 2>/dev/null); do
        [ "$(xdotool getwindowname "$w")" = zolvik ] || continue
        geometry "$w"
        echo "$HEIGHT"
        return
    done
    echo 0
}

no_popup() { [ "$(popup_height)" = 0 ]; }

# effetti_menu_open: the "&Effetti" menu is up: a popup shorter than
# "&File"'s (its seven entries against sixteen).
effetti_menu_open() {
    h=$(popup_height)
    [ "$h" -gt 80 ] && [ "$h" -le 150 ]
}
splash_window() {
    for w in $(xdotool search --onlyvisible --class '^zolvik$' 2>/dev/null); do
        [ "$w" = "$E2E_MAIN" ] || { echo "$w"; return; }
    done
}
splash_shown() { [ -n "$(splash_window)" ]; }
splash_gone() { [ -z "$(splash_window)" ]; }

# file_menu_open: the "&File" menu is up (a popup, titled with the program's
# name, taller than any other popup of the program).
file_menu_open() {
    for w in $(xdotool search --onlyvisible --class '^zolvik$' 2>/dev/null); do
        [ "$(xdotool getwindowname "$w")" = zolvik ] || continue
        geometry "$w"
        [ "$HEIGHT" -gt 150 ] && return 0
    done
    return 1
}
file_menu_closed() { ! file_menu_open; }

# menu_opens: Alt+F reaches the "&File" menu with the keyboard focus where
# the program left it; Escape closes it again.
menu_opens() {
    xdotool key alt+f
    until_true 5 file_menu_open || return 1
    xdotool key Escape
    until_true 5 file_menu_closed || return 1
}

# open_picture PATH: "&Apri" with Alt+F, A; the path typed into the dialog.
# Waits for the zoom view of that picture and prints its id.
open_picture() {
    xdotool key alt+f
    until_true 5 file_menu_open || die "Alt+F did not open the File menu"
    xdotool key a
    dialog=$(wait_window '^Apri$')
    until_true 5 active_is "Apri" || die "the open dialog has no focus"
    xdotool key ctrl+a
    xdotool type --delay 1 "$1"
    xdotool key Return
    wait_gone '^Apri$'
    wait_window "^$(basename "$1" | sed 's/\./\\./g')  \\("
}
