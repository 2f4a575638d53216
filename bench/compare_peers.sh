#!/bin/bash
# Compares zolvik-batch with both peers, ImageMagick 6's convert and
# libvips's vips, whole processes, on photos (JPEG in) and bitmaps: the
# plain conversion, Specchio (convert -flop, vips flip horizontal) and
# Capovolgi (-rotate 180, vips rot d180) at 12 and 48 MP into BMP (vips,
# which has no BMP saver: PPM), PNG, JPEG and TIFF with the same encoder
# settings on all three sides; the same from bitmaps (vips: PPM in); the
# fixed part of a run (16 x 16 pictures, --version); and the throughput of
# many small JPEGs converted N at a time (zolvik-batch --jobs N against
# xargs -P N with convert and with vips).
#
# The three programs run alternately, the order changing at every round
# (all six orders in turn), so that the load of a shared machine falls on
# all alike. A row reports every side's median time and peak memory (GNU
# time's maximum resident set), and the median and range of the per-round
# ratios zolvik-batch / convert and zolvik-batch / vips, with the targets
# of the performance work beside them.
#
#   bench/compare_peers.sh [-n ROUNDS] [-q] [-r REGEX] [-b ZOLVIK_BATCH]
#                          [-p PICTURE_DIR] [-j JOBS] [-t COUNT] [-k]
#
#   -n ROUNDS  rounds per row (default 7)
#   -q         quick: 3 rounds (and 2 of the throughput), for trying
#   -r REGEX   only the rows whose key matches (grep -E), e.g. 'jpg12-.*-png'
#              or 'jobs'; the keys are printed in the tables' first column
#   -b PATH    the zolvik-batch to measure (default: build-release/zolvik-batch,
#              configured and built when missing, brought up to date)
#   -p DIR     keep the pictures in DIR and use them again on the next run
#              (they take a minute or two to make)
#   -j JOBS    jobs of the throughput rows (default 8)
#   -t COUNT   pictures of the throughput rows (default 200)
#   -k         keep the work folder (outputs and raw figures)
#
# Prints Markdown tables. Needs ImageMagick 6 (Debian's imagemagick),
# libvips-tools, GNU time (time) and python3; scripts/setup.sh test
# installs them.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=bench/compare_lib.sh
. "$here/compare_lib.sh"

rounds=7
jobrounds=""
only=""
batch=""
pics=""
jobs=8
count=200
keep=0
while getopts n:qr:b:p:j:t:k opt; do
    case $opt in
        n) rounds=$OPTARG ;;
        q) rounds=3 jobrounds=2 ;;
        r) only=$OPTARG ;;
        b) batch=$OPTARG ;;
        p) pics=$OPTARG ;;
        j) jobs=$OPTARG ;;
        t) count=$OPTARG ;;
        k) keep=1 ;;
        *)
            sed -n 's/^#   //p' "$0" | sed -n '1,2p' >&2
            exit 2
            ;;
    esac
done
[ -n "$jobrounds" ] || jobrounds=$(((rounds + 1) / 2))
if [ "$rounds" -lt 1 ] || [ "$jobs" -lt 1 ] || [ "$count" -lt 1 ]; then
    echo "compare_peers.sh: -n, -j and -t take positive numbers" >&2
    exit 2
fi

find_tools compare_peers.sh "$root"
vips=$(command -v vips || true)
if [ -z "$vips" ] || ! "$vips" --version 2>/dev/null | grep -q '^vips-8'; then
    echo "compare_peers.sh: vips 8 not found (Debian package libvips-tools)" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvik-peers.XXXXXX")
cleanup() {
    if [ "$keep" = 1 ]; then echo "work folder: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
[ -n "$pics" ] || pics="$work/pictures"
mkdir -p "$pics"

# The rows: "KEY|LABEL|SOURCE|SIZE|OP|FORMAT|TARGET-CONVERT|TARGET-VIPS|TARGET-MEMORY".
# SOURCE jpg or bmp (vips: ppm), SIZE 12, 48 or 16 (pNN pictures), OP plain,
# flop (Specchio), half (Capovolgi) or version; the targets are the largest
# ratios allowed (time against convert, time against vips, peak memory
# against convert's), "-" for none.
opname() {
    case $1 in
        plain) echo "plain conversion" ;;
        flop) echo "Specchio / -flop / flip horizontal" ;;
        half) echo "Capovolgi / -rotate 180 / rot d180" ;;
    esac
}
rows=()
for size in 12 48; do
    [ "$size" = 12 ] && dims="12 MP (4000 x 3000)" || dims="48 MP (8000 x 6000)"
    for op in flop half plain; do
        for fmt in bmp png jpg tif; do
            case $fmt in bmp | png) tv=1.0 ;; *) tv=1.2 ;; esac
            shown=$fmt
            [ "$fmt" = bmp ] && shown="bmp (vips: ppm)"
            rows+=("jpg$size-$op-$fmt|$(opname "$op"), $dims, jpg -> $shown|jpg|$size|$op|$fmt|0.6|$tv|0.8")
        done
    done
done
for size in 12 48; do
    for op in plain flop half; do
        rows+=("bmp$size-$op-bmp|$(opname "$op"), $size MP, bmp -> bmp (vips: ppm -> ppm)|bmp|$size|$op|bmp|0.35|-|-")
    done
done
rows+=("jpg16-flop-bmp|Specchio, 16 x 16 (the fixed part), jpg -> bmp (vips: ppm)|jpg|16|flop|bmp|1.0|-|-")
rows+=("bmp16-flop-bmp|Specchio, 16 x 16 (the fixed part), bmp -> bmp (vips: ppm -> ppm)|bmp|16|flop|bmp|1.0|-|-")
rows+=("version|--version / -version / --version|-|-|version|-|1.0|-|-")

wanted() { [ -z "$only" ] || echo "$1" | grep -Eq -- "$only"; }
# Whether a row that is measured reads the pictures of SIZE.
needs() {
    local r
    for r in "${rows[@]}"; do
        IFS='|' read -r k _ _ s _ <<<"$r"
        if [ "$s" = "$1" ] && wanted "$k"; then return 0; fi
    done
    return 1
}

# ---------------------------------------------------------------- pictures

# NAME.bmp (photo-like, see photo_bmp), NAME.jpg (the same as a camera
# would store it: quality 90, 4:2:0) and NAME.ppm (vips's own uncompressed
# input); the rows of SIZE read pSIZE. A picture already in the folder is
# kept.
make_picture() {  # NAME WIDTH HEIGHT
    p="$pics/$1"
    [ -f "$p.bmp" ] || photo_bmp "$convert" "$p.bmp.new" "$2" "$3" 23
    [ -f "$p.bmp" ] || mv "$p.bmp.new" "$p.bmp"
    [ -f "$p.jpg" ] || { "$convert" "$p.bmp" -quality 90 -sampling-factor 2x2 "JPEG:$p.jpg.new" && mv "$p.jpg.new" "$p.jpg"; }
    [ -f "$p.ppm" ] || { "$convert" "$p.bmp" "PPM:$p.ppm.new" && mv "$p.ppm.new" "$p.ppm"; }
}
# The throughput set: COUNT different JPEGs of 1500 x 1000, every one the
# base picture rolled by its own offset (quality 90, 4:2:0).
make_job_pictures() {
    d="$pics/jobs-$count"
    [ -f "$d/done" ] && return
    rm -rf "$d"
    mkdir -p "$d"
    make_picture j1500 1500 1000
    local i n
    n=$(nproc)
    for ((i = 0; i < count; i++)); do
        "$convert" "$pics/j1500.bmp" -roll "+$((i * 37 % 1500))+$((i * 53 % 1000))" \
            -quality 90 -sampling-factor 2x2 "$(printf '%s/t%03d.jpg' "$d" "$i")" &
        if (((i + 1) % n == 0)); then wait; fi
    done
    wait
    : >"$d/done"
}

makers=()
if needs 12; then make_picture p12 4000 3000 & makers+=($!); fi
if needs 48; then make_picture p48 8000 6000 & makers+=($!); fi
if needs 16; then make_picture p16 16 16 & makers+=($!); fi
if wanted jobs; then make_job_pictures & makers+=($!); fi
for m in "${makers[@]}"; do
    wait "$m" || { echo "compare_peers.sh: making the pictures failed" >&2; exit 1; }
done

# ---------------------------------------------------------------- one run

fail() {
    echo "compare_peers.sh: a run failed: $*" >&2
    cat "$work/err" >&2
    exit 1
}

# The command line of SIDE (zolvik, convert, vips) for a row, into the
# array cmd; the file it writes into out.
# command_for SIDE SOURCE SIZE OP FORMAT
command_for() {
    local side=$1 src=$2 size=$3 op=$4 fmt=$5 in
    in="$pics/p$size.$src"
    out="$work/out-$side.$fmt"
    case $side in
        zolvik)
            case $op in
                version) cmd=("$batch" --version) ;;
                plain) cmd=("$batch" -q "$in" "$out") ;;
                flop) cmd=("$batch" -q -e Specchio "$in" "$out") ;;
                half) cmd=("$batch" -q -e Capovolgi "$in" "$out") ;;
            esac
            ;;
        convert)
            cmd=("$convert")
            case $op in
                version) cmd+=(-version) ;;
                plain) cmd+=("$in") ;;
                flop) cmd+=("$in" -flop) ;;
                half) cmd+=("$in" -rotate 180) ;;
            esac
            case $op/$fmt in
                version/*) ;;
                # 24 bits a pixel, never a palette (which a small picture
                # would otherwise get)
                */bmp) cmd+=(-type TrueColor "$out") ;;
                # zlib level 6, adaptive filters
                */png) cmd+=(-define png:compression-level=6 -define png:compression-filter=5 "$out") ;;
                # quality 75, 4:2:0, the standard Huffman tables (convert
                # would otherwise make optimal ones in a second pass)
                */jpg) cmd+=(-quality 75 -sampling-factor 2x2 -define jpeg:optimize-coding=false "$out") ;;
                # LZW without a predictor
                */tif) cmd+=(-compress LZW -define tiff:predictor=1 "$out") ;;
            esac
            ;;
        vips)
            [ "$src" = bmp ] && in="$pics/p$size.ppm"
            [ "$fmt" = bmp ] && out="$work/out-vips.ppm"
            local o=$out
            case $fmt in
                png) o="${out}[compression=6,filter=all]" ;;
                jpg) o="${out}[Q=75,subsample-mode=on,optimize-coding=false]" ;;
                tif) o="${out}[compression=lzw,predictor=none]" ;;
            esac
            case $op in
                version) cmd=("$vips" --version) ;;
                plain) cmd=("$vips" copy "$in" "$o") ;;
                flop) cmd=("$vips" flip "$in" "$o" horizontal) ;;
                half) cmd=("$vips" rot "$in" "$o" d180) ;;
            esac
            ;;
    esac
}

# One timed run; "microseconds peak-kilobytes" is appended to FILE.
# run FILE SIDE SOURCE SIZE OP FORMAT
run() {
    local file=$1 t0 t1
    command_for "$2" "$3" "$4" "$5" "$6"
    rm -f "$out"
    t0=${EPOCHREALTIME/./}
    "$gnutime" -f %M -o "$work/mem" "${cmd[@]}" >/dev/null 2>"$work/err" || fail "${cmd[*]}"
    t1=${EPOCHREALTIME/./}
    if [ "$5" != version ] && [ ! -s "$out" ]; then fail "${cmd[*]} wrote no $out"; fi
    echo "$((t1 - t0)) $(tail -n 1 "$work/mem")" >>"$file"
}

# The six orders of the three sides, one per round in turn.
orders=("zolvik convert vips" "convert vips zolvik" "vips zolvik convert"
    "zolvik vips convert" "vips convert zolvik" "convert zolvik vips")

load() { cut -d ' ' -f 1 /proc/loadavg; }

# "median (smallest-largest)" of the numbers on stdin, two decimals.
ratio_cell() { spread | awk '{ printf "**%.2f** (%.2f-%.2f)", $1, $2, $3 }'; }

# A target cell: "<= T yes" or "<= T **no**" for the median V; "-" when T
# is "-".
target_cell() {  # V T
    awk -v v="$1" -v t="$2" 'BEGIN {
        if (t == "-") { print "-"; exit }
        printf "<= %s %s", t, (v <= t ? "yes" : "**no**") }'
}

warmed=" "
# measure KEY LABEL SOURCE SIZE OP FORMAT TARGET-CONVERT TARGET-VIPS TARGET-MEMORY
# One row of the main table (see rows).
measure() {
    local key=$1 label=$2 src=$3 size=$4 op=$5 fmt=$6 tc=$7 tv=$8 tm=$9 side i l
    wanted "$key" || return 0
    l=$(load)
    for side in zolvik convert vips; do : >"$work/$side.txt"; done
    # One untimed run of each side the first time a picture is read (the
    # page cache, the programs and their libraries).
    case $warmed in
        *" $src$size "*) ;;
        *)
            for side in zolvik convert vips; do run "$work/warm" "$side" "$src" "$size" "$op" "$fmt"; done
            warmed="$warmed$src$size "
            ;;
    esac
    for ((i = 0; i < rounds; i++)); do
        for side in ${orders[i % 6]}; do run "$work/$side.txt" "$side" "$src" "$size" "$op" "$fmt"; done
    done
    # The encoders' settings, shown once per format (from the 12 MP Specchio
    # rows, or the first row of that format measured).
    if [ "$op" != version ] && [ ! -f "$work/settings-$fmt" ]; then
        for side in zolvik convert vips; do
            command_for "$side" "$src" "$size" "$op" "$fmt"
            cp "$out" "$work/settings-$side.$fmt"
            echo "$side $work/settings-$side.$fmt" >>"$work/settings-$fmt"
        done
    fi
    local zt ct vt zm cm vm rc rv
    zt=$(awk '{ print $1 / 1e3 }' "$work/zolvik.txt" | median)
    ct=$(awk '{ print $1 / 1e3 }' "$work/convert.txt" | median)
    vt=$(awk '{ print $1 / 1e3 }' "$work/vips.txt" | median)
    zm=$(awk '{ print $2 / 1024 }' "$work/zolvik.txt" | median)
    cm=$(awk '{ print $2 / 1024 }' "$work/convert.txt" | median)
    vm=$(awk '{ print $2 / 1024 }' "$work/vips.txt" | median)
    rc=$(paste -d ' ' "$work/zolvik.txt" "$work/convert.txt" | awk '{ print $1 / $3 }' | median)
    rv=$(paste -d ' ' "$work/zolvik.txt" "$work/vips.txt" | awk '{ print $1 / $3 }' | median)
    printf '| %s | %s | %.1f | %.1f | %.1f | %s | %s | %.0f / %.0f / %.0f | %s | %s, %s, %s |\n' \
        "$key" "$label" "$zt" "$ct" "$vt" \
        "$(paste -d ' ' "$work/zolvik.txt" "$work/convert.txt" | awk '{ print $1 / $3 }' | ratio_cell)" \
        "$(paste -d ' ' "$work/zolvik.txt" "$work/vips.txt" | awk '{ print $1 / $3 }' | ratio_cell)" \
        "$zm" "$cm" "$vm" "$l" \
        "$(target_cell "$rc" "$tc")" "$(target_cell "$rv" "$tv")" \
        "$(target_cell "$(awk -v z="$zm" -v c="$cm" 'BEGIN { print z / c }')" "$tm")"
}

# ---------------------------------------------------------------- the report

echo "zolvik-batch: $batch ($("$batch" --version | head -n 1))"
echo "convert: $convert ($("$convert" -version | head -n 1 | cut -d ' ' -f 2-3))"
echo "vips: $vips ($("$vips" --version))"
echo "machine: $(nproc) cores, load $(cut -d ' ' -f 1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "work folder: $work ($(stat -f -c %T "$work")); zolvik-batch's run folder: ${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}"
echo "pictures: $pics ($(cd "$pics" && md5sum -- *.bmp 2>/dev/null | awk '{ printf "%s %.8s  ", $2, $1 }'))"
echo "rounds per row: $rounds; times in ms, medians; ratios: median (range) of the per-round ratios"
echo
echo "| key | operation, picture | zolvik-batch | convert | vips | zolvik / convert | zolvik / vips | peak MB zolvik / convert / vips | load | targets: / convert, / vips, memory / convert |"
echo "|---|---|---|---|---|---|---|---|---|---|"

for r in "${rows[@]}"; do
    IFS='|' read -r -a f <<<"$r"
    measure "${f[@]}"
done

# ---------------------------------------------------------------- throughput

# One run of a whole set: "microseconds cpu-percent peak-kilobytes" is
# appended to FILE.
# jobs_run FILE SIDE
jobs_run() {
    local file=$1 side=$2 d="$pics/jobs-$count" o="$work/jobs-out" t0 t1
    rm -rf "$o"
    mkdir "$o"
    # shellcheck disable=SC2016  # expanded by the sh started here
    case $side in
        zolvik) cmd=("$batch" -q --jobs "$jobs" --out-dir "$o" "$d"/t*.jpg) ;;
        convert) cmd=(sh -c 'cd "$1" && ls t*.jpg | sed "s/\.jpg$//" | xargs -P "$2" -I{} "$3" {}.jpg -type TrueColor "$4/{}.bmp"' sh "$d" "$jobs" "$convert" "$o") ;;
        vips) cmd=(sh -c 'cd "$1" && ls t*.jpg | sed "s/\.jpg$//" | xargs -P "$2" -I{} "$3" copy {}.jpg "$4/{}.ppm"' sh "$d" "$jobs" "$vips" "$o") ;;
    esac
    t0=${EPOCHREALTIME/./}
    "$gnutime" -f '%P %M' -o "$work/mem" "${cmd[@]}" >/dev/null 2>"$work/err" || fail "$side --jobs"
    t1=${EPOCHREALTIME/./}
    local made
    made=$(find "$o" -type f | wc -l)
    [ "$made" = "$count" ] || fail "$side wrote $made of $count pictures"
    echo "$((t1 - t0)) $(tail -n 1 "$work/mem" | tr -d %)" >>"$file"
}

if wanted jobs; then
    l=$(load)
    for side in zolvik convert vips; do
        : >"$work/jobs-$side.txt"
        jobs_run "$work/warm" "$side"
    done
    for ((i = 0; i < jobrounds; i++)); do
        for side in ${orders[i % 6]}; do jobs_run "$work/jobs-$side.txt" "$side"; done
    done
    echo
    echo "$count JPEGs of 1500 x 1000 -> BMP (vips: PPM), $jobs at a time, $jobrounds rounds, load $l at the start:"
    echo
    echo "| jobs | pictures / s | CPU % | peak MB (largest process) | zolvik-batch / this, pictures per second |"
    echo "|---|---|---|---|---|"
    for side in zolvik convert vips; do
        case $side in
            zolvik) what="zolvik-batch -q --jobs $jobs --out-dir" ;;
            convert) what="xargs -P$jobs convert" ;;
            vips) what="xargs -P$jobs vips copy" ;;
        esac
        rate=$(awk -v n="$count" '{ print n / ($1 / 1e6) }' "$work/jobs-$side.txt" | spread | awk '{ printf "%.1f (%.1f-%.1f)", $1, $2, $3 }')
        cpu=$(awk '{ print $2 }' "$work/jobs-$side.txt" | median)
        mem=$(awk '{ print $3 / 1024 }' "$work/jobs-$side.txt" | median)
        if [ "$side" = zolvik ]; then
            against="1"
        else
            against=$(paste -d ' ' "$work/jobs-zolvik.txt" "$work/jobs-$side.txt" | awk '{ print $4 / $1 }' | ratio_cell)
        fi
        printf '| %s | %s | %.0f | %.0f | %s |\n' "$what" "$rate" "$cpu" "$mem" "$against"
    done
    r=$(paste -d ' ' "$work/jobs-zolvik.txt" "$work/jobs-convert.txt" | awk '{ print $4 / $1 }' | median)
    echo
    echo "target: zolvik-batch at least 1.8 x the pictures per second of xargs -P$jobs convert: $(awk -v r="$r" 'BEGIN { print (r >= 1.8 ? "yes" : "**no**") }') ($(printf '%.2f' "$r"))"
fi

# ---------------------------------------------------------------- settings

# What the encoders wrote, read back from the files (so a changed default
# on either side shows here rather than as a faster or slower row).
shown=0
for fmt in png jpg tif; do
    [ -f "$work/settings-$fmt" ] || continue
    if [ "$shown" = 0 ]; then
        echo
        echo "Encoder settings as read back from the outputs:"
        echo
        shown=1
    fi
    while read -r side file; do
        echo "- $side: $(python3 "$here/encoder_settings.py" "$file")"
    done <"$work/settings-$fmt"
done
echo
echo "finished at load $(cut -d ' ' -f 1-3 /proc/loadavg), $(date -u '+%H:%M UTC')"
