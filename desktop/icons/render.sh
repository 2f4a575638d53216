#!/bin/sh
# Renders the PNG sizes of the hicolor theme from the hand-drawn SVG icon.
# Run again after changing org.zolvik.Zolvik.svg (needs rsvg-convert,
# Debian package librsvg2-bin); the PNGs are kept in the repository so that
# building needs no SVG renderer.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for size in 16 22 24 32 48 64 128 256 512; do
    rsvg-convert -w "$size" -h "$size" "$here/org.zolvik.Zolvik.svg" \
        -o "$here/hicolor/${size}x${size}.png"
done
