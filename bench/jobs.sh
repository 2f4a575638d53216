#!/bin/sh
# The throughput of zolvik-batch --jobs on a folder of photos: every
# zolvik-batch given runs the whole folder with --out-dir, alternately
# (the order turned at every round, one untimed run of each first), so that
# the load of a shared machine falls on all alike. A line per binary gives
# the median pictures per second over the rounds, their range, and the
# median CPU use of the process (GNU time's %P: 100 % is one core busy).
#
#   bench/jobs.sh [-n ROUNDS] [-p PICTURES] [-j JOBS] [-e EFFECT] [-s WxH] [-c] ZOLVIK_BATCH...
#
#   -n ROUNDS    rounds (default 5)
#   -p PICTURES  JPEGs in the folder (default 100)
#   -j JOBS      --jobs (default: none given, that is one job per processor)
#   -e EFFECT    the effect to run (default: none, the plain conversion)
#   -s WxH       the pictures' size (default 1500x1000)
#   -c           also ImageMagick 6's convert, one process per picture under
#                xargs -P JOBS (processors when -j is not given)
#
# The pictures are one noisy gradient, a quality-90 JPEG, under as many
# names; OUTPUT is BMP. Needs ImageMagick 6 (to make the picture, and for
# -c) and GNU time.
set -eu

rounds=5
count=100
jobs=""
effect=""
size=1500x1000
withConvert=0
while getopts n:p:j:e:s:c opt; do
    case $opt in
        n) rounds=$OPTARG ;;
        p) count=$OPTARG ;;
        j) jobs=$OPTARG ;;
        e) effect=$OPTARG ;;
        s) size=$OPTARG ;;
        c) withConvert=1 ;;
        *) echo "usage: $0 [-n ROUNDS] [-p PICTURES] [-j JOBS] [-e EFFECT] [-s WxH] [-c] ZOLVIK_BATCH..." >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ "$#" -lt 1 ]; then
    echo "jobs.sh: name at least one zolvik-batch" >&2
    exit 2
fi
for b in "$@"; do
    if [ ! -x "$b" ]; then
        echo "jobs.sh: no zolvik-batch at $b" >&2
        exit 1
    fi
done

convert=""
for c in /usr/bin/convert-im6.q16 /usr/bin/convert; do
    if [ -x "$c" ] && "$c" -version 2>/dev/null | head -n 1 | grep -q '^Version: ImageMagick 6'; then
        convert=$c
        break
    fi
done
if [ -z "$convert" ]; then
    echo "jobs.sh: ImageMagick 6 convert not found (Debian package imagemagick)" >&2
    exit 1
fi
gnutime=/usr/bin/time
if ! "$gnutime" -f %M true >/dev/null 2>&1; then
    echo "jobs.sh: GNU time not found at $gnutime (Debian package time)" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvik-jobs.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/in"
"$convert" -size "$size" gradient:'#203040'-'#f0c080' -attenuate 0.4 +noise Gaussian \
    -quality 90 "$work/in/p0.jpg"
i=1
while [ "$i" -lt "$count" ]; do
    cp "$work/in/p0.jpg" "$work/in/p$i.jpg"
    i=$((i + 1))
done

# convert's side: one process per picture; "Specchio" is its -flop, the
# other effects have no counterpart.
flop=""
if [ "$withConvert" = 1 ] && [ -n "$effect" ]; then
    if [ "$effect" = Specchio ]; then flop=-flop; else
        echo "jobs.sh: -c compares the plain conversion or Specchio only" >&2
        exit 2
    fi
fi
cat >"$work/convert.sh" <<EOF
#!/bin/sh
n=\${1##*/}
exec "$convert" "\$1" $flop "BMP3:$work/out/\${n%.jpg}.bmp"
EOF
chmod +x "$work/convert.sh"

now() { date +%s%N; }

# One run of side N (a zolvik-batch's number, or "convert") over the
# folder: "nanoseconds cpu-percent" appended to $work/N.txt.
run() {
    side=$1
    rm -rf "$work/out"
    mkdir "$work/out"
    t0=$(now)
    if [ "$side" = convert ]; then
        find "$work/in" -name '*.jpg' -print0 | "$gnutime" -f %P -o "$work/cpu" \
            xargs -0 -P "${jobs:-$(nproc)}" -n 1 "$work/convert.sh" 2>"$work/err" || fail
    else
        eval "b=\${bin$side}"
        # shellcheck disable=SC2086,SC2046  # the options are words
        "$gnutime" -f %P -o "$work/cpu" "$b" -q ${jobs:+--jobs "$jobs"} ${effect:+-e "$effect"} \
            --out-dir "$work/out" "$work"/in/*.jpg >/dev/null 2>"$work/err" || fail
    fi
    t1=$(now)
    made=$(find "$work/out" -name '*.bmp' | wc -l)
    [ "$made" = "$count" ] || { echo "jobs.sh: $side wrote $made of $count pictures" >&2; exit 1; }
    echo "$((t1 - t0)) $(tail -n 1 "$work/cpu" | tr -d %)" >>"$work/$side.txt"
}
fail() {
    echo "jobs.sh: a run failed:" >&2
    cat "$work/err" >&2
    exit 1
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

sides=""
n=0
for b in "$@"; do
    n=$((n + 1))
    eval "bin$n=\$b"
    sides="$sides $n"
done
[ "$withConvert" = 1 ] && sides="$sides convert"
for s in $sides; do
    : >"$work/$s.txt"
    run "$s"
    : >"$work/$s.txt"
done
r=0
while [ "$r" -lt "$rounds" ]; do
    order=$sides
    [ $((r % 2)) = 1 ] && order=$(echo "$sides" | tr ' ' '\n' | sed '/^$/d' | tac | tr '\n' ' ')
    for s in $order; do run "$s"; done
    r=$((r + 1))
done

echo "pictures: $count JPEGs of $size -> BMP, effect: ${effect:-none}, --jobs ${jobs:-(processors)}"
echo "machine: $(nproc) cores, load $(cut -d ' ' -f 1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC'), $rounds rounds"
echo
echo "| program | pictures/s (median) | range | CPU |"
echo "|---|---|---|---|"
for s in $sides; do
    if [ "$s" = convert ]; then label="xargs -P ${jobs:-$(nproc)} convert $flop"; else eval "label=\${bin$s}"; fi
    rate=$(awk -v c="$count" '{ print c / ($1 / 1e9) }' "$work/$s.txt" | median)
    lo=$(awk -v c="$count" '{ print c / ($1 / 1e9) }' "$work/$s.txt" | sort -g | head -n 1)
    hi=$(awk -v c="$count" '{ print c / ($1 / 1e9) }' "$work/$s.txt" | sort -g | tail -n 1)
    cpu=$(awk '{ print $2 }' "$work/$s.txt" | median)
    printf '| %s | %.1f | %.1f-%.1f | %.0f %% |\n' "$label" "$rate" "$lo" "$hi" "$cpu"
done
