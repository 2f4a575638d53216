#!/bin/sh
# What zolvik-batch's start-up would cost without Qt Gui: two throw-away
# programs that do what --version does (print one line), one linked like
# zolvik-batch (Qt Gui, Qt Core, libjpeg, libpng, libtiff, libwebp), one
# with Qt Core and the image libraries only, each with a QCoreApplication
# as a run makes one, run in turn with zolvik-batch --version and
# ImageMagick 6's convert -version (the real one, as compare_peers.sh
# finds it), whole processes, the order turned at every round. Prints
# each one's median wall time, its range and the shared objects it loads.
#
#   bench/startup_without_gui.sh [-n ROUNDS] [-b ZOLVIK_BATCH]
#
#   -n ROUNDS  rounds (default 40)
#   -b PATH    the zolvik-batch to run beside them (default:
#              build-release/zolvik-batch when it exists)
#
# Needs g++, pkg-config and the build's -dev packages (qt6-base-dev,
# libjpeg-dev, libpng-dev, libtiff-dev, libwebp-dev) and python3.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=bench/compare_lib.sh
. "$here/compare_lib.sh"
rounds=40
batch="$root/build-release/zolvik-batch"
while getopts n:b: opt; do
    case $opt in
        n) rounds=$OPTARG ;;
        b) batch=$OPTARG ;;
        *) sed -n '2,/^set/p' "$0" | sed '$d' >&2; exit 2 ;;
    esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

cat >"$work/version.cpp" <<'EOF'
#include <QCoreApplication>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/demux.h>
#ifdef WITH_GUI
#include <QImage>
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zolvik"));
    // Never taken: the libraries stay needed as zolvik-batch needs them.
    if (argc > 99) {
        jpeg_std_error(nullptr);
        png_get_libpng_ver(nullptr);
        TIFFGetVersion();
        WebPGetDemuxVersion();
#ifdef WITH_GUI
        std::printf("%d\n", QImage(1, 1, QImage::Format_RGB32).width());
#endif
    }
    std::printf("zolvik-batch\n");
    return 0;
}
EOF
flags="$(pkg-config --cflags Qt6Core Qt6Gui) -fPIC -O2 -std=c++20"
libs="-ljpeg -lpng16 -ltiff -lwebpdemux -lwebp"
# shellcheck disable=SC2046,SC2086 # the flags are lists
g++ $flags -DWITH_GUI "$work/version.cpp" -o "$work/with-gui" $(pkg-config --libs Qt6Gui Qt6Core) $libs
# shellcheck disable=SC2046,SC2086
g++ $flags "$work/version.cpp" -o "$work/core-only" $(pkg-config --libs Qt6Core) $libs

set -- "$work/with-gui" "$work/core-only"
[ -x "$batch" ] && set -- "$@" "$batch --version"
convert=$(find_convert)
[ -n "$convert" ] && set -- "$@" "$convert -version"
echo "load: $(cut -d' ' -f1 /proc/loadavg), $rounds rounds"
python3 - "$rounds" "$@" <<'EOF'
import os, shutil, statistics, subprocess, sys, time

rounds = int(sys.argv[1])
commands = [c.split() for c in sys.argv[2:]]
times = [[] for _ in commands]
for r in range(rounds + 1):  # the first round is not counted
    order = list(range(len(commands)))
    if r % 2:
        order.reverse()
    for i in order:
        start = time.perf_counter()
        child = subprocess.Popen(commands[i], stdout=subprocess.DEVNULL)
        os.wait4(child.pid, 0)
        if r:
            times[i].append((time.perf_counter() - start) * 1000.0)
for c, t in zip(commands, times):
    ldd = subprocess.run(["ldd", shutil.which(c[0])], capture_output=True, text=True).stdout
    print(f"{statistics.median(t):7.2f} ms ({min(t):.2f}-{max(t):.2f})  "
          f"{len(ldd.splitlines()):3d} objects  {os.path.basename(c[0])} {' '.join(c[1:])}")
EOF
