#!/bin/sh
# The real program in English (ZOLVIK_LANG=en) under openbox on Xvfb, driven
# only by real X input: the menus' English access keys reach their entries
# (Alt+F, O opens Qt's own English open dialog, "Open"), a missing file is
# reported in a box titled "Warning!", the palette is "Tools", an effect's
# progress window is "Processing ..." (the effect's own name after it), and
# the quit question is "Notice!", whose Escape keeps the program and whose
# No ends it. With ZOLVIK_E2E_SHOTS=DIR, screenshots of the menus, the
# message, the palette and the question are left in DIR to look at.
#
# usage: english_test.sh path/to/zolvik
set -eu

if [ "${E2E_INSIDE:-}" != 1 ]; then
    zolvik=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    E2E_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$zolvik"
fi
zolvik=$1
here=$(cd "$(dirname "$0")" && pwd)
unset QT_QPA_PLATFORM  # ctest runs the other tests offscreen
E2E_NAME="e2e english"
E2E_WORK=$(mktemp -d)
E2E_PID="" E2E_WM=""
trap '[ -n "$E2E_PID" ] && kill "$E2E_PID" 2>/dev/null; [ -n "$E2E_WM" ] && kill "$E2E_WM" 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
. "$here/lib.sh"

convert=/usr/bin/convert  # ImageMagick's, not a stand-in earlier on PATH
"$convert" -version | grep -q ImageMagick || die "$convert is not ImageMagick"

# shot NAME: a screenshot into ZOLVIK_E2E_SHOTS, when it is set.
shot() {
    [ -n "${ZOLVIK_E2E_SHOTS:-}" ] || return 0
    mkdir -p "$ZOLVIK_E2E_SHOTS"
    import -window root "$ZOLVIK_E2E_SHOTS/$1.png"
}

# file_entry KEY: Alt+F from the main window, then the entry of that
# English access key.
file_entry() {
    until_true 10 active_is "$E2E_TITLE" || die "no focus on the main window"
    xdotool key alt+f
    until_true 5 file_menu_open || die "Alt+F did not open the File menu"
    xdotool key "$1"
}

# open_dialog: Alt+F, O ("&Open"): Qt's own dialog, titled in English.
open_dialog() {
    file_entry o
    wait_window '^Open$' >/dev/null
    until_true 5 active_is "Open" || die "the open dialog has no focus"
}

# choose PATH: types PATH into the open dialog and accepts it.
choose() {
    xdotool key ctrl+a
    xdotool type --delay 1 "$1"
    xdotool key Return
    wait_gone '^Open$'
}

start_wm
# The machine's own locale must not decide: the variable asks for English.
export ZOLVIK_LANG=en
start_program "$zolvik"

xdotool key alt+f
until_true 5 file_menu_open || die "Alt+F did not open the File menu"
shot file-menu
xdotool key Escape
until_true 5 file_menu_closed || die "Escape did not close the File menu"

# A missing file: the program's own message, in English.
open_dialog
shot open-dialog
choose "$E2E_WORK/missing.png"
wait_window '^Warning!$' >/dev/null
shot missing-file
xdotool key Return
wait_gone '^Warning!$'

# A picture: the zoom view and the palette "Tools".
"$convert" -size 2000x3000 xc:'#c83030' -size 2000x3000 xc:'#3040c8' +append "$E2E_WORK/photo.jpg"
open_dialog
choose "$E2E_WORK/photo.jpg"
view=$(wait_window '^photo\.jpg  \(4000 x 3000\) - ')
palette=$(wait_window '^Tools$')
until_true 10 active_is "$E2E_TITLE" || die "no focus on the main window after opening"
xdotool key alt+e
until_true 5 effetti_menu_open || die "Alt+E did not open the Effects menu"
shot effects-menu
xdotool key Escape
until_true 5 no_popup || die "Escape did not close the Effects menu"
# Specchio from the palette (SSCommand13): its progress window is captioned
# in English, with the effect's own name.
geometry "$palette"
PROGRESS_TITLE="Processing Specchio" /usr/bin/python3 "$here/probe.py" progress-painted \
    $((X + (120 + 1420 + 247) / 15)) $((Y + (1340 + 240 + 187) / 15)) >/dev/null ||
    die "no progress window \"Processing Specchio\" was drawn"
view_blue() {
    geometry "$view"
    [ "$(/usr/bin/python3 "$here/probe.py" patch-colour $((X + 2)) $((Y + 2)))" = blue ]
}
until_true 30 view_blue || die "the zoom view did not show the mirrored picture"
shot palette

# quit_question: Alt+F, X ("E&xit..."): the question about the unsaved
# picture, in English, has the focus.
quit_question() {
    file_entry x
    wait_window '^Notice!$' >/dev/null
    until_true 5 active_is "Notice!" || die "the quit question has no focus"
}

# The quit question: Escape (Cancel) keeps everything, No ends the program.
quit_question
shot quit-question
xdotool key Escape
wait_gone '^Notice!$' 10
kill -0 "$E2E_PID" 2>/dev/null || die "Escape at the quit question ended the program"
quit_question
xdotool key n
gone() { ! kill -0 "$E2E_PID" 2>/dev/null; }
until_true 20 gone || die "No at the quit question did not end the program"
E2E_PID=""
echo "e2e english: passed"
