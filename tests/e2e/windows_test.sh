#!/bin/sh
# End-to-end test of the real program under a real window manager (openbox)
# on Xvfb, driven only by real X input (xdotool, XTEST). Waits are for
# windows by their titles, with deadlines; nothing sleeps blindly.
#
# usage: windows_test.sh path/to/zolvik SCENARIO
#   pictures    opens the table of pictures below in turn, each at 100 % and
#               40 %: the zoom view stays on the screen, the main window's
#               menus stay uncovered and Alt+F reaches them after the open,
#               the zoom steps and an effect, without giving focus by hand;
#               the progress window is drawn while an effect runs.
#   saved-path  a.bmp: effect, saved as out.bmp; b.gif: effect, Esci, Yes:
#               the save dialog asks for a name, out.bmp stays as it was.
set -eu

if [ "${E2E_INSIDE:-}" != 1 ]; then
    zolvik=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    E2E_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$zolvik" "$2"
fi
zolvik=$1 scenario=$2
here=$(cd "$(dirname "$0")" && pwd)
unset QT_QPA_PLATFORM  # ctest runs the other tests offscreen
E2E_NAME="e2e $scenario"
E2E_WORK=$(mktemp -d)
E2E_PID="" E2E_WM=""
trap '[ -n "$E2E_PID" ] && kill "$E2E_PID" 2>/dev/null; [ -n "$E2E_WM" ] && kill "$E2E_WM" 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
. "$here/lib.sh"

SCREEN_W=1280 SCREEN_H=1024
convert=/usr/bin/convert  # ImageMagick's, not a stand-in earlier on PATH
"$convert" -version | grep -q ImageMagick || die "$convert is not ImageMagick"

# picture NAME W H: a red left half and a blue right half.
picture() {
    "$convert" -size $(($2 / 2))x"$3" xc:'#c83030' -size $(($2 - $2 / 2))x"$3" xc:'#3040c8' \
        +append "$E2E_WORK/$1"
    echo "$E2E_WORK/$1"
}

hex() { printf '0x%x' "$1"; }

# stacking_index ID: the window's place in the window manager's stacking
# order, bottom first.
stacking_index() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr ',' '\n' |
        grep -n -x "$(hex "$1")" | cut -d: -f1
}

# check_view ID WHAT: the zoom view lies inside the screen, frame included,
# and the main window and the palette are stacked above it.
check_view() {
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //' | tr -d ' ')
    left=${extents%%,*} rest=${extents#*,}
    right=${rest%%,*} rest=${rest#*,}
    top=${rest%%,*} bottom=${rest#*,}
    geometry "$1"
    [ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] &&
        [ $((X + WIDTH + right)) -le $SCREEN_W ] && [ $((Y + HEIGHT + bottom)) -le $SCREEN_H ] ||
        die "$2: the zoom view leaves the screen ($X,$Y ${WIDTH}x$HEIGHT, frame $extents)"
    view_at=$(stacking_index "$1")
    [ "$(stacking_index "$E2E_MAIN")" -gt "$view_at" ] || die "$2: the zoom view covers the main window"
    [ "$(stacking_index "$(wait_window '^Strumenti$' 5)")" -gt "$view_at" ] ||
        die "$2: the zoom view covers the palette"
    menu_opens || die "$2: Alt+F does not reach the menus"
}

# palette_click DX DY: a click at that point of the palette's client area.
palette_click() {
    geometry "$(wait_window '^Strumenti$' 5)"
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}

# SSCommand13 (":] [:", Specchio) and the zoom buttons Command1 / Command2,
# centres in pixels from the twips of the design.
SPECCHIO_X=$(((120 + 1420 + 247) / 15)) SPECCHIO_Y=$(((1340 + 240 + 187) / 15))
ZOOM_OUT_X=$(((600 + 187) / 15)) ZOOM_OUT_Y=$(((120 + 187) / 15))

# save_dialog_active: the active window is the program's file dialog (none
# of its own windows nor a question).
save_dialog_active() {
    kill -0 "$E2E_PID" 2>/dev/null || return 1
    case $(xdotool getactivewindow getwindowname 2>/dev/null) in
        "" | "$E2E_TITLE" | "Avviso!" | Strumenti | *" x "*) return 1 ;;
    esac
}

# patch_is ID COLOUR: the zoom view's corner patch is mostly that colour.
patch_is() {
    geometry "$1"
    [ "$(/usr/bin/python3 "$here/probe.py" patch-colour $((X + 2)) $((Y + 2)))" = "$2" ]
}

# mirror VIEW: Specchio from the palette; returns when the zoom view shows
# the mirrored picture (input made while the effect runs would be dropped).
mirror() {
    palette_click $SPECCHIO_X $SPECCHIO_Y
    until_true 20 patch_is "$1" blue || die "the zoom view did not show the mirrored picture"
}

start_wm
start_program "$zolvik"

case $scenario in
pictures)
    # name, width, height
    for row in "piccola.bmp 300 200" "media.gif 1500 1000" "vga.jpg 640 480" "grande.jpg 4000 3000"; do
        set -- $row
        file=$(picture "$1" "$2" "$3")
        view=$(open_picture "$file")
        title="$1  ($2 x $3)"
        [ "$(xdotool getwindowname "$view")" = "$title - 100%" ] || die "$1: caption $(xdotool getwindowname "$view")"
        check_view "$view" "$1 at 100 %"
        palette_click $ZOOM_OUT_X $ZOOM_OUT_Y
        wait_window "^$(echo "$title" | sed 's/[.()]/\\&/g') - 70%\$" >/dev/null
        palette_click $ZOOM_OUT_X $ZOOM_OUT_Y
        view=$(wait_window "^$(echo "$title" | sed 's/[.()]/\\&/g') - 40%\$")
        check_view "$view" "$1 at 40 %"
    done
    # An effect on the big picture: its progress window is drawn, and the
    # menus are in reach when it is over.
    geometry "$(wait_window '^Strumenti$' 5)"
    /usr/bin/python3 "$here/probe.py" progress-painted $((X + SPECCHIO_X)) $((Y + SPECCHIO_Y)) ||
        die "the progress window was not drawn"
    wait_gone '^Elab\. '
    check_view "$(wait_window '^grande\.jpg  ' 5)" "after Specchio"
    ;;
saved-path)
    a=$(picture a.bmp 300 200)
    b=$(picture b.gif 40 30)
    view=$(open_picture "$a")
    mirror "$view"
    # "&Salva File": the save dialog, the name typed.
    until_true 10 active_is "$E2E_TITLE" || die "no focus on the main window after the effect"
    xdotool key alt+f
    until_true 5 file_menu_open || die "Alt+F did not open the File menu"
    xdotool key s
    until_true 10 save_dialog_active || die "no save dialog"
    xdotool key ctrl+a
    xdotool type --delay 1 "$E2E_WORK/out.bmp"
    xdotool key Return
    until_true 10 test -s "$E2E_WORK/out.bmp" || die "out.bmp was not written"
    until_true 10 active_is "$E2E_TITLE" || die "no focus on the main window after saving"
    cp "$E2E_WORK/out.bmp" "$E2E_WORK/first.bmp"

    view=$(open_picture "$b")
    mirror "$view"
    until_true 10 active_is "$E2E_TITLE" || die "no focus on the main window after the effect"
    # "&Esci...": the question names no file; Yes asks for a name.
    xdotool key alt+f
    until_true 5 file_menu_open || die "Alt+F did not open the File menu"
    xdotool key e
    question=$(wait_window '^Avviso!$')
    until_true 5 active_is "Avviso!" || die "the question has no focus"
    xdotool key Return  # Yes, the default button
    until_true 10 save_dialog_active || {
        kill -0 "$E2E_PID" 2>/dev/null || die "Yes wrote over the saved file and quit"
        die "Yes asked for no file name"
    }
    cmp -s "$E2E_WORK/out.bmp" "$E2E_WORK/first.bmp" || die "out.bmp was replaced"
    # Cancel the save dialog: the quit is abandoned, the program stays.
    xdotool key Escape
    until_true 10 active_is "$E2E_TITLE" || die "no way back to the main window"
    kill -0 "$E2E_PID" 2>/dev/null || die "the program ended without saving"
    cmp -s "$E2E_WORK/out.bmp" "$E2E_WORK/first.bmp" || die "out.bmp was replaced"
    # Quit for good: No.
    xdotool key alt+f
    until_true 5 file_menu_open || die "Alt+F did not open the File menu"
    xdotool key e
    wait_window '^Avviso!$' >/dev/null
    until_true 5 active_is "Avviso!" || die "the question has no focus"
    xdotool key Escape  # No
    until_true 20 sh -c "! kill -0 $E2E_PID 2>/dev/null" || die "the program did not end"
    wait "$E2E_PID" || die "the program ended with status $?"
    E2E_PID=""
    ;;
*)
    die "unknown scenario $scenario"
    ;;
esac
echo "e2e $scenario: passed"
