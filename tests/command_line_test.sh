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

# The help in English when the locale or ZOLVIK_LANG asks for it (the
# translation found beside the program in the build tree); ZOLVIK_LANG=it
# wins over an English locale; a value that names no language is refused
# on stderr and the help stays Italian.
nodisplay="env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE -u LC_ALL -u LC_MESSAGES"
for case in "ZOLVIK_LANG=en LANG=C.UTF-8|Usage: zolvik" "LANG=en_GB.UTF-8|Usage: zolvik" \
    "LANGUAGE=de:en LANG=de_DE.UTF-8|Usage: zolvik" "ZOLVIK_LANG=it LANG=en_US.UTF-8|Uso: zolvik" \
    "LANG=fr_FR.UTF-8|Uso: zolvik" "LANG=C|Uso: zolvik"; do
    vars=${case%%|*} expected=${case#*|}
    # shellcheck disable=SC2086
    out=$(env -u ZOLVIK_LANG $nodisplay $vars "$zolvik" --help) || fail "$vars --help failed"
    printf '%s\n' "$out" | head -n 1 | grep -q "^$expected \\[FILE\\]" ||
        fail "$vars --help printed: $out"
done
err=$($nodisplay ZOLVIK_LANG=klingon LANG=en_US.UTF-8 "$zolvik" --help 2>&1 >/dev/null)
printf '%s\n' "$err" | grep -q '^zolvik: .*ZOLVIK_LANG.*"klingon"' ||
    fail "ZOLVIK_LANG=klingon was not refused: $err"
out=$($nodisplay ZOLVIK_LANG=klingon LANG=en_US.UTF-8 "$zolvik" --help 2>/dev/null)
printf '%s\n' "$out" | grep -q '^Uso: zolvik' || fail "ZOLVIK_LANG=klingon did not keep Italian: $out"
err=$(ZOLVIK_LANG=en QT_QPA_PLATFORM=offscreen timeout 20 "$zolvik" --bogus 2>&1 >/dev/null)
printf '%s\n' "$err" | grep -q '^zolvik: unknown option --bogus' ||
    fail "the usage error in English said: $err"

for args in "a.png b.png" "--bogus" "-x a.png"; do
    # shellcheck disable=SC2086
    err=$(QT_QPA_PLATFORM=offscreen timeout 20 "$zolvik" $args 2>&1 >/dev/null)
    status=$?
    [ "$status" -eq 2 ] || fail "zolvik $args ended with $status, not 2"
    printf '%s\n' "$err" | grep -q '^zolvik: ' || fail "zolvik $args said: $err"
    printf '%s\n' "$err" | grep -q '^Uso: zolvik' || fail "zolvik $args gave no usage: $err"
done
echo "command line: ok"
