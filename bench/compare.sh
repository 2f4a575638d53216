#!/bin/sh
# Compares zolvik-batch with ImageMagick 6's convert on the operations both
# have, whole processes side by side: the mirrors and turns and a plain
# bmp -> bmp conversion, at 1500 x 1500 and 4000 x 3000, plus the cost per
# megapixel from 2 to 48 MP (whole processes, and above the fixed part that
# a 16 x 16 picture costs: starting the process, the run folder, the sync
# of OUTPUT to disk). The two programs run alternately (the order
# swapped at every pair), so that the load of a shared machine falls on both
# alike; a row reports the median of the pairwise time ratios and both
# programs' median peak memory (/usr/bin/time -v's maximum resident set).
#
#   bench/compare.sh [-n PAIRS] [-b ZOLVIK_BATCH] [-k]
#
#   -n PAIRS   pairs per row (at least 7; default 7)
#   -b PATH    the zolvik-batch to measure (default: build-release/zolvik-batch,
#              configured and built when missing, brought up to date)
#   -k         keep the work folder (pictures and raw figures)
#
# Prints one table in Markdown. Needs ImageMagick 6 (Debian's imagemagick:
# /usr/bin/convert) and GNU time (Debian's time: /usr/bin/time).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=bench/compare_lib.sh
. "$here/compare_lib.sh"
pairs=7
batch=""
keep=0
while getopts n:b:k opt; do
    case $opt in
        n) pairs=$OPTARG ;;
        b) batch=$OPTARG ;;
        k) keep=1 ;;
        *) echo "usage: $0 [-n PAIRS] [-b ZOLVIK_BATCH] [-k]" >&2; exit 2 ;;
    esac
done
if [ "$pairs" -lt 7 ]; then
    echo "compare.sh: at least 7 pairs" >&2
    exit 2
fi
find_tools compare.sh "$root"

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvik-compare.XXXXXX")
cleanup() {
    if [ "$keep" = 1 ]; then echo "work folder: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT INT TERM

# Pictures: a smooth gradient with noise (every colour number of every
# length), written as 24-bit bitmaps.
picture() {  # name width height
    [ -f "$work/$1.bmp" ] && return
    "$convert" -size "$2x$3" gradient:'#203040'-'#f0c080' -attenuate 0.4 +noise Gaussian \
        -type TrueColor "BMP3:$work/$1.bmp"
}

# One run of zolvik-batch (EFFECT empty: no effect) or convert on PICTURE;
# elapsed nanoseconds and peak kilobytes are appended to FILE.
# run FILE zolvik|convert PICTURE EFFECT-OR-CONVERT-ARGS
run() {
    file=$1 side=$2 pic=$3 what=$4
    rm -f "$work/out.bmp"
    t0=$(now)
    if [ "$side" = zolvik ]; then
        if [ -n "$what" ]; then
            "$gnutime" -f %M -o "$work/mem" "$batch" -q -e "$what" "$work/$pic.bmp" "$work/out.bmp" \
                >/dev/null 2>"$work/err" || fail
        else
            "$gnutime" -f %M -o "$work/mem" "$batch" -q "$work/$pic.bmp" "$work/out.bmp" \
                >/dev/null 2>"$work/err" || fail
        fi
    else
        # shellcheck disable=SC2086  # the convert options are words
        "$gnutime" -f %M -o "$work/mem" "$convert" "$work/$pic.bmp" $what "$work/out.bmp" \
            >/dev/null 2>"$work/err" || fail
    fi
    t1=$(now)
    echo "$((t1 - t0)) $(tail -n 1 "$work/mem")" >>"$file"
}
fail() {
    echo "compare.sh: a run failed:" >&2
    cat "$work/err" >&2
    exit 1
}

# measure KEY LABEL PICTURE EFFECT CONVERT-ARGS: one row of the table; the
# figures also go to $work/rows as "KEY zolvik-ms convert-ms ratio
# zolvik-MB convert-MB".
measure() {
    key=$1 label=$2 pic=$3 effect=$4 cargs=$5
    z="$work/z.txt" c="$work/c.txt"
    : >"$z"
    : >"$c"
    # One untimed run of each first (page cache, the binaries).
    run "$work/warm" zolvik "$pic" "$effect"
    run "$work/warm" convert "$pic" "$cargs"
    i=0
    while [ "$i" -lt "$pairs" ]; do
        if [ $((i % 2)) = 0 ]; then
            run "$z" zolvik "$pic" "$effect"
            run "$c" convert "$pic" "$cargs"
        else
            run "$c" convert "$pic" "$cargs"
            run "$z" zolvik "$pic" "$effect"
        fi
        i=$((i + 1))
    done
    ratio=$(paste -d ' ' "$z" "$c" | awk '{ print $1 / $3 }' | median)
    zt=$(awk '{ print $1 / 1e6 }' "$z" | median)
    ct=$(awk '{ print $1 / 1e6 }' "$c" | median)
    zm=$(awk '{ print $2 / 1024 }' "$z" | median)
    cm=$(awk '{ print $2 / 1024 }' "$c" | median)
    echo "$key $zt $ct $ratio $zm $cm" >>"$work/rows"
    printf '| %s | %.0f ms | %.0f ms | **%.2f** | %.0f MB | %.0f MB | %.2f |\n' \
        "$label" "$zt" "$ct" "$ratio" "$zm" "$cm" "$(echo "$zm $cm" | awk '{ print $1 / $2 }')"
}

picture p1500 1500 1500
picture p4000 4000 3000
picture p2mp 1633 1225
picture p48mp 8000 6000
picture p16 16 16

echo "zolvik-batch: $batch"
echo "convert: $convert ($("$convert" -version | head -n 1 | cut -d ' ' -f 2-3))"
echo "machine: $(nproc) cores, load $(cut -d ' ' -f 1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "run folder of zolvik-batch: ${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}} ($(stat -f -c %T "${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}"))"
echo "pairs per row: $pairs; time: median of the pairwise ratios zolvik-batch / convert"
echo
echo "| operation (zolvik-batch / convert), picture | zolvik-batch | convert | time ratio | zolvik-batch peak | convert peak | memory ratio |"
echo "|---|---|---|---|---|---|---|"
: >"$work/rows"
for size in 1500 4000; do
    pic=p$size
    [ "$size" = 1500 ] && dims="1500 x 1500" || dims="4000 x 3000"
    measure "plain-$size" "plain bmp -> bmp, $dims" "$pic" "" ""
    measure "flop-$size" "Specchio / -flop, $dims" "$pic" "Specchio" "-flop"
    measure "flip-$size" "Capovolgi a Specchio / -flip, $dims" "$pic" "Capovolgi a Specchio" "-flip"
    measure "half-$size" "Capovolgi / -rotate 180, $dims" "$pic" "Capovolgi" "-rotate 180"
    measure "plus90-$size" "Rotazione +90° / -rotate 90, $dims" "$pic" "Rotazione +90°" "-rotate 90"
    measure "minus90-$size" "Rotazione -90° / -rotate 90, $dims" "$pic" "Rotazione -90°" "-rotate 90"
done
measure "plain-2mp" "plain bmp -> bmp, 2 MP (1633 x 1225)" p2mp "" ""
measure "flop-2mp" "Specchio / -flop, 2 MP (1633 x 1225)" p2mp "Specchio" "-flop"
measure "plain-48mp" "plain bmp -> bmp, 48 MP (8000 x 6000)" p48mp "" ""
measure "flop-48mp" "Specchio / -flop, 48 MP (8000 x 6000)" p48mp "Specchio" "-flop"
measure "plain-16" "plain bmp -> bmp, 16 x 16 (the fixed part)" p16 "" ""
measure "flop-16" "Specchio / -flop, 16 x 16 (the fixed part)" p16 "Specchio" "-flop"

# The cost per megapixel at 2, 12 and 48 MP: of the whole process, and of
# what lies above the fixed part (the 16 x 16 run of the same operation).
# Field 2 of a row is zolvik-batch's median, field 3 convert's.
echo
echo "| ms per MP | 2 MP | 12 MP | 48 MP | max / min |"
echo "|---|---|---|---|---|"
for op in plain flop; do
    for field in 2 3; do
        for above in 0 1; do
            awk -v op="$op" -v f="$field" -v above="$above" '
                $1 == op "-16" { t0 = $f }
                $1 == op "-2mp" { t2 = $f }
                $1 == op "-4000" { t12 = $f }
                $1 == op "-48mp" { t48 = $f }
                END {
                    if (!above) t0 = 0
                    v2 = (t2 - t0) / (1633 * 1225 / 1e6); v12 = (t12 - t0) / 12.0; v48 = (t48 - t0) / 48.0
                    lo = v2; hi = v2
                    if (v12 < lo) lo = v12
                    if (v12 > hi) hi = v12
                    if (v48 < lo) lo = v48
                    if (v48 > hi) hi = v48
                    name = op == "plain" ? "plain bmp -> bmp" : (f == 2 ? "Specchio" : "-flop")
                    side = f == 2 ? "zolvik-batch" : "convert"
                    part = above ? sprintf("above the fixed part (%.0f ms)", t0) : "whole process"
                    printf "| %s, %s, %s | %.1f | %.1f | %.1f | %.2f |\n", side, name, part, v2, v12, v48, hi / lo
                }' "$work/rows"
        done
    done
done
