#!/bin/sh
# The windowed program against zolvik-batch, end to end, for one effect on a
# 4000 x 3000 JPEG: the time from choosing "Specchio" on the palette to the
# zoom view showing its result (real X input under openbox on Xvfb), and the
# whole zolvik-batch process for the same effect on the same picture.
# Prints the medians and their ratio (target: at most 1.5).
#
# usage: bench/window_vs_batch.sh [BUILD_DIR [RUNS]]
#   BUILD_DIR  a Release build with zolvik and zolvik-batch (default:
#              build-release, made like scripts/run makes it when missing)
#   RUNS       runs of each (default 7)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
runs=${2:-7}

if [ "${E2E_INSIDE:-}" != 1 ]; then
    "$root/scripts/setup.sh" test
    if [ ! -x "$build/zolvik" ] || [ ! -x "$build/zolvik-batch" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVIK_TESTS=OFF >/dev/null
        cmake --build "$build"
    fi
    build=$(cd "$build" && pwd)
    E2E_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
fi

unset QT_QPA_PLATFORM
E2E_NAME=window_vs_batch
E2E_WORK=$(mktemp -d)
E2E_PID="" E2E_WM=""
trap '[ -n "$E2E_PID" ] && kill "$E2E_PID" 2>/dev/null; [ -n "$E2E_WM" ] && kill "$E2E_WM" 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
. "$root/tests/e2e/lib.sh"

convert=/usr/bin/convert  # ImageMagick's, not a stand-in earlier on PATH
"$convert" -version | grep -q ImageMagick || die "$convert is not ImageMagick"
picture="$E2E_WORK/mare.jpg"
# A red left half and a blue right half under photographic noise: the mirror
# turns a patch of the view from one colour to the other.
"$convert" -size 2000x3000 xc:'#c83030' -size 2000x3000 xc:'#3040c8' +append \
    -attenuate 0.5 +noise Gaussian -quality 90 "$picture"

start_wm
export ZOLVIK_LANG=it  # the steps find its windows by their Italian titles
start_program "$build/zolvik"
view=$(open_picture "$picture")
palette=$(wait_window '^Strumenti$')

# SSCommand13 (":] [:", Specchio): Frame2 at (120, 1340) twips in the
# palette, the button at (1420, 240) in the frame, 495 x 375 twips.
geometry "$palette"
click_x=$((X + (120 + 1420 + 247) / 15)) click_y=$((Y + (1340 + 240 + 187) / 15))
# A patch of the zoom view clear of the main window, the palette and the
# progress window.
geometry "$view"
patch_x=$((X + 40)) patch_y=$((Y + 300))

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

window_times=$(/usr/bin/python3 "$root/tests/e2e/probe.py" effect-time "$click_x" "$click_y" "$patch_x" "$patch_y" "$runs")
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$build/zolvik-batch" -q -e Specchio "$picture" "$E2E_WORK/out.bmp"
    echo "$start $(date +%s%N)" | awk '{ printf "%.4f\n", ($2 - $1) / 1e9 }'
done >"$E2E_WORK/batch"

window=$(echo "$window_times" | median)
batch=$(median <"$E2E_WORK/batch")
echo "Specchio on 4000 x 3000, medians of $runs runs:"
echo "  window (choose effect -> zoom view shows the result): $window s   [$(echo $window_times)]"
echo "  zolvik-batch (whole process):                         $batch s   [$(echo $(cat "$E2E_WORK/batch"))]"
echo "$window $batch" | awk '{ printf "  ratio window / batch: %.2f (target <= 1.5)\n", $1 / $2 }'
