#!/bin/sh
# Started without any display, zolvik says so in one line, points to
# xvfb-run and zolvik-batch, and exits with status 1.
# usage: no_display_test.sh path/to/zolvik
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1)
status=$?
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "more than one line: $out"; exit 1; }
case "$out" in
    *xvfb-run*zolvik-batch*) exit 0 ;;
    *) echo "no hint to xvfb-run and zolvik-batch: $out"; exit 1 ;;
esac
