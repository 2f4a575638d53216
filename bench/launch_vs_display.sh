#!/bin/sh
# The windowed program against ImageMagick's display: the time from
# launching `zolvik FILE` (no splash with a file) and `display FILE` to the
# picture on screen, under openbox on Xvfb (1280 x 1024), for JPEG photos of
# 12 and 48 MP (a red and a blue half under photographic noise). The two
# run alternately, the order turned at every round; a round is one launch
# of each, timed by tests/e2e/probe.py until a patch of the red half shows.
# Prints each side's median and range and the median of the per-round
# ratios zolvik / display (the target: keep the lead of 0.30-0.36). With an
# OLD_BUILD_DIR its zolvik takes part in every round too (the three in an
# order turned at every round), for a change measured before and after:
# its times, its ratio to display and the per-round ratio new / old.
#
# usage: bench/launch_vs_display.sh [BUILD_DIR [ROUNDS [OLD_BUILD_DIR]]]
#   BUILD_DIR      a Release build with zolvik (default: build-release, made
#                  like scripts/run makes it when missing)
#   ROUNDS         rounds per picture (default 7)
#   OLD_BUILD_DIR  another Release build with zolvik, e.g. of main
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
rounds=${2:-7}
old=${3:-}

if [ "${E2E_INSIDE:-}" != 1 ]; then
    "$root/scripts/setup.sh" test
    if [ ! -x "$build/zolvik" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVIK_TESTS=OFF >/dev/null
        cmake --build "$build"
    fi
    build=$(cd "$build" && pwd)
    if [ -n "$old" ]; then
        [ -x "$old/zolvik" ] || { echo "launch_vs_display: no zolvik in $old" >&2; exit 1; }
        old=$(cd "$old" && pwd)
    fi
    E2E_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$rounds" "$old"
fi

unset QT_QPA_PLATFORM
E2E_NAME=launch_vs_display
E2E_WORK=$(mktemp -d)
E2E_PID="" E2E_WM=""
trap '[ -n "$E2E_WM" ] && kill "$E2E_WM" 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
. "$root/tests/e2e/lib.sh"

convert=/usr/bin/convert  # ImageMagick's, not a stand-in earlier on PATH
"$convert" -version | grep -q ImageMagick || die "$convert is not ImageMagick"
display=/usr/bin/display
"$display" -version | grep -q ImageMagick || die "$display is not ImageMagick's"
export XDG_DATA_HOME="$E2E_WORK/data" XDG_RUNTIME_DIR="$E2E_WORK/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_wm

probe() { /usr/bin/python3 "$root/tests/e2e/probe.py" launch-time "$@"; }
stats() {
    sort -n | awk '{ v[NR] = $1 } END { printf "%.3f s (%.3f-%.3f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
ratios() {
    sort -n | awk '{ v[NR] = $1 } END { printf "**%.2f** (%.2f-%.2f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

load=$(cut -d' ' -f1-3 /proc/loadavg)
if [ -n "$old" ]; then
    echo "| picture | old zolvik FILE | zolvik FILE | display FILE | old / display | zolvik / display | new / old |"
    echo "|---|---|---|---|---|---|---|"
else
    echo "| picture | zolvik FILE | display FILE | zolvik / display |"
    echo "|---|---|---|---|"
fi
for size in 4000x3000 8000x6000; do
    w=${size%x*} h=${size#*x}
    picture="$E2E_WORK/photo-$size.jpg"
    "$convert" -size $((w / 2))x"$h" xc:'#c83030' -size $((w / 2))x"$h" xc:'#3040c8' +append \
        -attenuate 0.5 +noise Gaussian -quality 90 "$picture"
    for f in z d r o ro no; do : >"$E2E_WORK/$f"; done
    for i in $(seq "$rounds"); do
        # The launches of one round, in an order turned at every round.
        sides="z d"
        [ -n "$old" ] && sides="z o d"
        order=$(echo "$sides" | awk -v k=$((i - 1)) '{ for (j = 0; j < NF; j++) printf "%s ", $((j + k) % NF + 1) }')
        for side in $order; do
            case $side in
                z) z=$(probe "$build/zolvik" "$picture") ;;
                o) o=$(probe "$old/zolvik" "$picture") ;;
                d) d=$(probe "$display" "$picture") ;;
            esac
            sleep 0.5
        done
        echo "$z" >>"$E2E_WORK/z" && echo "$d" >>"$E2E_WORK/d"
        echo "$z $d" | awk '{ printf "%.4f\n", $1 / $2 }' >>"$E2E_WORK/r"
        if [ -n "$old" ]; then
            echo "$o" >>"$E2E_WORK/o"
            echo "$o $d" | awk '{ printf "%.4f\n", $1 / $2 }' >>"$E2E_WORK/ro"
            echo "$z $o" | awk '{ printf "%.4f\n", $1 / $2 }' >>"$E2E_WORK/no"
        fi
    done
    mp=$((w * h / 1000000))
    if [ -n "$old" ]; then
        echo "| $mp MP ($w x $h) JPEG | $(stats <"$E2E_WORK/o") | $(stats <"$E2E_WORK/z") | $(stats <"$E2E_WORK/d") | $(ratios <"$E2E_WORK/ro") | $(ratios <"$E2E_WORK/r") | $(ratios <"$E2E_WORK/no") |"
    else
        echo "| $mp MP ($w x $h) JPEG | $(stats <"$E2E_WORK/z") | $(stats <"$E2E_WORK/d") | $(ratios <"$E2E_WORK/r") |"
    fi
done
echo
echo "rounds: $rounds; load at the start: $load; at the end: $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%Y-%m-%d %H:%M UTC')"
