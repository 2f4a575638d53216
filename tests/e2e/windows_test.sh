#!/bin/sh
# End-to-end test of the real program under a real window manager (openbox)
# on Xvfb, driven only by real X input (xdotool, XTEST). Waits are for
# windows by their titles or for pixels, with deadlines; nothing sleeps
# blindly.
#
# usage: windows_test.sh path/to/zolvik SCENARIO [WIDTHxHEIGHT]
#   (the screen is 1280x1024 unless given)
#   pictures    opens the table of pictures below in turn, each at 100 % and
#               40 %: the zoom view stays on the screen, the main window's
#               menus stay uncovered and Alt+F reaches them after the open,
#               the zoom steps and an effect, without giving focus by hand;
#               the progress window is drawn while an effect runs.
#   saved-path  a.bmp: effect, saved as out.bmp; b.gif: effect, Esci, Yes:
#               the save dialog asks for a name, out.bmp stays as it was.
#   stacking    a 4000 x 3000 picture: clicks in the middle and at the edges
#               of the view leave the main window and the palette above it,
#               the palette on the screen, unobscured and off the view's
#               title-bar buttons, and Alt+E opens the Effetti menu; the
#               palette closed with its close button comes back with F6;
#               minimising the view leaves the main window on the screen.
#   questions   Escape at the quit question keeps the program and the
#               changed picture; after No at the open question, choosing
#               the same file again shows the file, under its name, also
#               after the next effect.
#   fit-save    Ctrl+0 shows a 4000 x 3000 picture whole, its frame on the
#               screen; the mirrored picture saved as .png and as .jpg opens
#               again with its size, the PNG with the same pixels.
#   preview     a 4000 x 3000 picture, Colorazione from the palette: the
#               slider window's preview shows the picture, then follows a
#               drag of the slider (the red half turns blue and the blue
#               half red at 10000) while the zoom view stays as it was;
#               the window lies on the screen, uncovered; Escape changes
#               nothing; 10000 typed in the spin box and Return applies
#               the effect that the preview showed.
set -eu

if [ "${E2E_INSIDE:-}" != 1 ]; then
    zolvik=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    screen=${3:-1280x1024}
    E2E_INSIDE=1 exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$zolvik" "$2" "$screen"
fi
zolvik=$1 scenario=$2 screen=$3
here=$(cd "$(dirname "$0")" && pwd)
unset QT_QPA_PLATFORM  # ctest runs the other tests offscreen
E2E_NAME="e2e $scenario $screen"
E2E_WORK=$(mktemp -d)
E2E_PID="" E2E_WM=""
trap '[ -n "$E2E_PID" ] && kill "$E2E_PID" 2>/dev/null; [ -n "$E2E_WM" ] && kill "$E2E_WM" 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
. "$here/lib.sh"

SCREEN_W=${screen%x*} SCREEN_H=${screen#*x}
convert=/usr/bin/convert  # ImageMagick's, not a stand-in earlier on PATH
"$convert" -version | grep -q ImageMagick || die "$convert is not ImageMagick"

# picture NAME W H: a red left half and a blue right half.
picture() {
    "$convert" -size $(($2 / 2))x"$3" xc:'#c83030' -size $(($2 - $2 / 2))x"$3" xc:'#3040c8' \
        +append "$E2E_WORK/$1"
    echo "$E2E_WORK/$1"
}

# check_view ID WHAT: the zoom view lies inside the screen, frame included,
# and the main window and the palette are stacked above it.
check_view() {
    frame "$1"
    [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] && [ $((FX + FW)) -le $SCREEN_W ] &&
        [ $((FY + FH)) -le $SCREEN_H ] ||
        die "$2: the zoom view leaves the screen ($FX,$FY ${FW}x$FH)"
    above "$E2E_MAIN" "$1" || die "$2: the zoom view covers the main window"
    above "$(wait_window '^Strumenti$' 5)" "$1" || die "$2: the zoom view covers the palette"
    menu_opens || die "$2: Alt+F does not reach the menus"
}

# palette_clear VIEW WHAT: the palette is on the screen, above the view and
# unobscured, and leaves the view's title-bar buttons (the caption's right
# end) free.
palette_clear() {
    palette=$(wait_window '^Strumenti$' 5)
    above "$palette" "$1" || die "$2: the zoom view covers the palette"
    unobscured "$palette" || die "$2: the palette is off the screen or covered"
    frame "$1"
    bx=$((FX + FW - 70)) by=$FY bw=70 bh=$FTOP
    frame "$palette"
    [ $((FX + FW)) -le "$bx" ] || [ $((bx + bw)) -le "$FX" ] ||
        [ $((FY + FH)) -le "$by" ] || [ $((by + bh)) -le "$FY" ] ||
        die "$2: the palette covers the view's title-bar buttons"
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
# SSCommand5 ("Colorazione") in the Effetti frame.
COLORAZIONE_X=$(((120 + 120 + 607) / 15)) COLORAZIONE_Y=$(((3120 + 1200 + 187) / 15))

# save_dialog_active: the active window is the program's file dialog (none
# of its own windows nor a question).
save_dialog_active() {
    kill -0 "$E2E_PID" 2>/dev/null || return 1
    case $(xdotool getactivewindow getwindowname 2>/dev/null) in
        "" | "$E2E_TITLE" | "Avviso!" | Strumenti | *" x "*) return 1 ;;
    esac
}

# patch_is ID COLOUR [DX DY]: the patch at that point of the window's client
# area (its top left corner by default) is mostly that colour.
patch_is() {
    [ -n "$1" ] && xwininfo -id "$1" >/dev/null 2>&1 || return 1
    geometry "$1"
    [ "$(/usr/bin/python3 "$here/probe.py" patch-colour $((X + ${3:-2})) $((Y + ${4:-2})))" = "$2" ]
}

# mirror VIEW [COLOUR]: Specchio from the palette; returns when the zoom
# view's corner shows COLOUR (blue: the picture mirrored once; input made
# while the effect runs would be dropped).
mirror() {
    palette_click $SPECCHIO_X $SPECCHIO_Y
    until_true 30 patch_is "$1" "${2:-blue}" || die "the zoom view did not show the mirrored picture"
}

# file_menu KEY: Alt+F, then the entry of that access key.
file_menu() {
    until_true 10 active_is "$E2E_TITLE" || die "no focus on the main window"
    xdotool key alt+f
    until_true 5 file_menu_open || die "Alt+F did not open the File menu"
    xdotool key "$1"
}

# save_as PATH: "&Salva File" with the name typed; waits for the file.
save_as() {
    file_menu s
    until_true 10 save_dialog_active || die "no save dialog"
    xdotool key ctrl+a
    xdotool type --delay 1 "$1"
    xdotool key Return
    until_true 30 test -s "$1" || die "$1 was not written"
    until_true 10 active_is "$E2E_TITLE" || die "no focus on the main window after saving"
}

# shows TITLE COLOUR: the window of that title shows that colour.
shows() { patch_is "$(window "$(title_re "$1")")" "$2"; }

# fitted VIEW: the view's caption shows a zoom other than 100 %.
fitted() {
    case $(xdotool getwindowname "$1") in
        *" - 100%" | "") return 1 ;;
    esac
}

# title_re TEXT: TEXT as a title pattern, matched whole.
title_re() { echo "^$(echo "$1" | sed 's/[].()[]/\\&/g')\$"; }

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
    save_as "$E2E_WORK/out.bmp"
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
    # Quit for good: No (its access key; Escape would cancel).
    xdotool key alt+f
    until_true 5 file_menu_open || die "Alt+F did not open the File menu"
    xdotool key e
    wait_window '^Avviso!$' >/dev/null
    until_true 5 active_is "Avviso!" || die "the question has no focus"
    xdotool key n
    until_true 20 sh -c "! kill -0 $E2E_PID 2>/dev/null" || die "the program did not end"
    wait "$E2E_PID" || die "the program ended with status $?"
    E2E_PID=""
    ;;
stacking)
    big=$(picture grande.png 4000 3000)
    view=$(open_picture "$big")
    palette_clear "$view" "after opening"
    # The middle, the four edges and the corners of the view's client area.
    geometry "$view"
    vx=$X vy=$Y vw=$WIDTH vh=$HEIGHT
    for at in "$((vw / 2)) $((vh / 2))" "2 $((vh / 2))" "$((vw - 3)) $((vh / 2))" \
        "$((vw / 2)) 2" "$((vw / 2)) $((vh - 3))" "2 2" "$((vw - 3)) $((vh - 3))"; do
        set -- $at
        xdotool mousemove $((vx + $1)) $((vy + $2)) click 1
        until_true 5 active_is "$(xdotool getwindowname "$view")" ||
            die "a click at $1,$2 did not reach the view"
        above "$E2E_MAIN" "$view" || die "a click at $1,$2 buried the main window"
        palette_clear "$view" "a click at $1,$2"
        xdotool key alt+e
        until_true 5 effetti_menu_open || die "after a click at $1,$2 Alt+E did not open Effetti"
        xdotool key Escape
        until_true 5 no_popup || die "Escape did not close the Effetti menu"
    done
    # The palette's own close button (the right end of its caption), then F6.
    palette=$(wait_window '^Strumenti$' 5)
    frame "$palette"
    xdotool mousemove $((FX + FW - 9)) $((FY + FTOP / 2)) click 1
    wait_gone '^Strumenti$' 10
    until_true 10 active_is "$E2E_TITLE" || die "no focus on the main window after the close"
    xdotool key F6
    wait_window '^Strumenti$' 10 >/dev/null
    palette_clear "$view" "the palette brought back with F6"
    # Minimising the view leaves the main window on the screen.
    xdotool windowminimize "$view"
    until_true 10 sh -c "! xwininfo -id $view | grep -q IsViewable" || die "the view did not minimise"
    xwininfo -id "$E2E_MAIN" | grep -q IsViewable || die "minimising the view hid the main window"
    ;;
questions)
    a=$(picture a.bmp 300 200)
    view=$(open_picture "$a")
    mirror "$view"
    # Escape at the quit question: the program, the picture and its changes stay.
    file_menu e
    wait_window '^Avviso!$' >/dev/null
    until_true 5 active_is "Avviso!" || die "the question has no focus"
    xdotool key Escape
    wait_gone '^Avviso!$' 10
    kill -0 "$E2E_PID" 2>/dev/null || die "Escape at the quit question ended the program"
    patch_is "$view" blue || die "the changed picture is gone"
    [ "$(xdotool getwindowname "$view")" = "a.bmp  (300 x 200) - 100%" ] ||
        die "caption after Escape: $(xdotool getwindowname "$view")"
    # Open the same file again, answering No to the question: the file shows.
    file_menu a
    wait_window '^Messaggio!$' >/dev/null
    until_true 5 active_is "Messaggio!" || die "the open question has no focus"
    xdotool key n
    wait_window '^Apri$' >/dev/null
    until_true 5 active_is "Apri" || die "the open dialog has no focus"
    xdotool key ctrl+a
    xdotool type --delay 1 "$a"
    xdotool key Return
    wait_gone '^Apri$'
    until_true 20 shows "a.bmp  (300 x 200) - 100%" red ||
        die "the same file chosen again does not show the file"
    view=$(wait_window "$(title_re "a.bmp  (300 x 200) - 100%")" 5)
    # The next effect keeps the name in the caption.
    mirror "$view"
    [ "$(xdotool getwindowname "$view")" = "a.bmp  (300 x 200) - 100%" ] ||
        die "caption after the next effect: $(xdotool getwindowname "$view")"
    ;;
fit-save)
    big=$(picture grande.png 4000 3000)
    view=$(open_picture "$big")
    until_true 10 active_is "$E2E_TITLE" || die "no focus on the main window"
    xdotool key ctrl+0
    until_true 20 fitted "$view" || die "Ctrl+0 left the zoom at 100 %"
    percent=$(xdotool getwindowname "$view" | sed 's/.* - \([0-9]*\)%$/\1/')
    frame "$view"
    [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] && [ $((FX + FW)) -le $SCREEN_W ] &&
        [ $((FY + FH)) -le $SCREEN_H ] || die "fitted at $percent %, the view leaves the screen"
    # The whole picture: the client area is the picture at that scale, red
    # at its left edge, blue at its right edge, nothing to scroll.
    [ "$WIDTH" -eq $((4000 * percent / 100)) ] && [ "$HEIGHT" -eq $((3000 * percent / 100)) ] ||
        die "fitted at $percent %, the view is ${WIDTH}x$HEIGHT"
    patch_is "$view" red 2 $((HEIGHT - 10)) || die "the left edge of the picture is not shown"
    patch_is "$view" blue $((WIDTH - 10)) $((HEIGHT - 10)) ||
        die "the right edge of the picture is not shown"
    mirror "$view"
    "$convert" "$big" -flop "$E2E_WORK/expected.png"
    save_as "$E2E_WORK/uscita.png"
    [ "$(xdotool getwindowname "$view")" = "uscita.png  (4000 x 3000) - $percent%" ] ||
        die "the view's caption does not name the saved file: $(xdotool getwindowname "$view")"
    [ "$(/usr/bin/compare -metric AE "$E2E_WORK/uscita.png" "$E2E_WORK/expected.png" null: 2>&1)" = 0 ] ||
        die "uscita.png has other pixels than the mirrored picture"
    # Saving is possible again after the next change.
    mirror "$view" red
    save_as "$E2E_WORK/uscita.jpg"
    /usr/bin/identify -format '%m %wx%h' "$E2E_WORK/uscita.jpg" | grep -qx 'JPEG 4000x3000' ||
        die "uscita.jpg is not a 4000 x 3000 JPEG"
    for f in uscita.png uscita.jpg; do
        open_picture "$E2E_WORK/$f" >/dev/null
        wait_window "$(title_re "$f  (4000 x 3000) - 100%")" 20 >/dev/null
    done
    ;;
preview)
    big=$(picture grande.png 4000 3000)
    view=$(open_picture "$big")
    # The slider window's client area: the design's panel (179 pixels wide)
    # centred at the top, the slider at its left, the spin box right of it,
    # the preview in the lower part, the picture's red half left of its
    # middle and the blue half right of it.
    slider_window() {
        palette_click $COLORAZIONE_X $COLORAZIONE_Y
        param=$(wait_window '^Colorazione$' 10)
        until_true 10 active_is Colorazione || die "the slider window has no focus"
        geometry "$param"
        PANEL=$(((WIDTH - 179) / 2)) MIDDLE_Y=$((HEIGHT - 8 - 120))
    }
    preview_is() {
        geometry "$param"
        [ "$(/usr/bin/python3 "$here/probe.py" patch-colour $((X + WIDTH / 2 - 60)) $((Y + MIDDLE_Y)))" = "$1" ] &&
            [ "$(/usr/bin/python3 "$here/probe.py" patch-colour $((X + WIDTH / 2 + 52)) $((Y + MIDDLE_Y)))" = "$2" ]
    }
    slider_window
    until_true 10 preview_is red blue || die "the preview does not show the picture"
    unobscured "$param" || die "the slider window is off the screen or covered"
    # Drag the thumb from 0 to the slider's right end.
    geometry "$param"
    xdotool mousemove $((X + PANEL + 13)) $((Y + 26)) mousedown 1
    for dx in 30 60 90 120; do xdotool mousemove $((X + PANEL + dx)) $((Y + 26)); done
    until_true 10 preview_is blue red || die "the preview did not follow the slider"
    xdotool mouseup 1
    patch_is "$view" red || die "the preview changed the picture"
    xdotool key Escape
    wait_gone '^Colorazione$' 10
    patch_is "$view" red || die "Escape changed the picture"
    slider_window
    geometry "$param"
    xdotool mousemove $((X + PANEL + 210)) $((Y + 30)) click 1
    xdotool key ctrl+a
    xdotool type --delay 20 10000
    until_true 10 preview_is blue red || die "the preview did not follow the typed value"
    xdotool key Return
    wait_gone '^Colorazione$' 10
    until_true 30 patch_is "$view" blue || die "Return did not apply the effect at the typed value"
    ;;
*)
    die "unknown scenario $scenario"
    ;;
esac
echo "e2e $scenario: passed"
