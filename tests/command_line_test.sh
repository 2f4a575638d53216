#!/bin/sh
# zolvik's command line: --help and --version answer without a display;
# two FILEs or an unknown option are a usage error (status 2, one line and
# the usage on stderr), before any window opens.
#
# usage: command_line_test.sh path/to/zolvik VERSION
set -u
zolvik=$1 version=$2
fail() {
    echo "command line: $*" >&2
    exit 1
}
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$zolvik" --help) ||
    fail "--help without a display failed"
printf '%s\n' "$out" | grep -q '^Uso: zolvik \[FILE\]' || fail "--help printed: $out"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$zolvik" --version) ||
    fail "--version without a display failed"
[ "$out" = "zolvik $version" ] || fail "--version printed: $out"

for args in "a.png b.png" "--bogus" "-x a.png"; do
    # shellcheck disable=SC2086
    err=$(QT_QPA_PLATFORM=offscreen timeout 20 "$zolvik" $args 2>&1 >/dev/null)
    status=$?
    [ "$status" -eq 2 ] || fail "zolvik $args ended with $status, not 2"
    printf '%s\n' "$err" | grep -q '^zolvik: ' || fail "zolvik $args said: $err"
    printf '%s\n' "$err" | grep -q '^Uso: zolvik' || fail "zolvik $args gave no usage: $err"
done
echo "command line: ok"
