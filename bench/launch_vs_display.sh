#!/bin/sh
# The windowed program against ImageMagick's display: the time from
# launching `zolvik FILE` (no splash with a file) and `display FILE` to the
# picture on screen, under openbox on Xvfb (1280 x 1024), for JPEG photos of
# 12 and 48 MP (a red and a blue half under photographic noise). The two
# run alternately, the order turned at every round; a round is one launch
# of each, timed by tests/e2e/probe.py until a patch of the red half shows.
# Prints each side's median and range and the median of the per-round
# ratios zolvik / display (the target: keep the lead of 0.30-0.36).
#
# usage: bench/launch_vs_display.sh [BUILD_DIR [ROUNDS]]
#   BUILD_DIR  a Release build with zolvik (default: build-release, made
#              like scripts/run makes it when missing)
#   ROUNDS     rounds per picture (default 7)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
rounds=${2:-7}

if [ "${E2E_INSIDE:-}" != 1 ]; then
    "$root/scripts/setup.sh" test
    if [ ! -x "$build/zolvik" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVIK_TESTS=OFF >/dev/null
        cmake --build "$build"
    fi
    build=$(cd "$build" && pwd)
    E2E_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$rounds"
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

echo "| picture | zolvik FILE | display FILE | zolvik / display |"
echo "|---|---|---|---|"
for size in 4000x3000 8000x6000; do
    w=${size%x*} h=${size#*x}
    picture="$E2E_WORK/photo-$size.jpg"
    "$convert" -size $((w / 2))x"$h" xc:'#c83030' -size $((w / 2))x"$h" xc:'#3040c8' +append \
        -attenuate 0.5 +noise Gaussian -quality 90 "$picture"
    : >"$E2E_WORK/z" && : >"$E2E_WORK/d" && : >"$E2E_WORK/r"
    for i in $(seq "$rounds"); do
        if [ $((i % 2)) = 1 ]; then
            z=$(probe "$build/zolvik" "$picture") && d=$(probe "$display" "$picture")
        else
            d=$(probe "$display" "$picture") && z=$(probe "$build/zolvik" "$picture")
        fi
        echo "$z" >>"$E2E_WORK/z" && echo "$d" >>"$E2E_WORK/d"
        echo "$z $d" | awk '{ printf "%.4f\n", $1 / $2 }' >>"$E2E_WORK/r"
        sleep 0.5
    done
    mp=$((w * h / 1000000))
    echo "| $mp MP ($w x $h) JPEG | $(stats <"$E2E_WORK/z") | $(stats <"$E2E_WORK/d") | **$(sort -n "$E2E_WORK/r" | awk '{ v[NR] = $1 } END { printf "%.2f** (%.2f-%.2f)", v[int((NR + 1) / 2)], v[1], v[NR] }') |"
done
echo
echo "rounds: $rounds; load at the end: $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%Y-%m-%d %H:%M UTC')"
