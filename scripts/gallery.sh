#!/bin/sh
# Makes the README's pictures of the effects: docs/picture.png (a scene drawn
# with ImageMagick, the picture both the gallery and the screenshot show) and
# docs/gallery.jpg (a dozen effects applied to it by zolvik-batch, labelled
# with their names). Run again whenever an effect changes:
#
#   scripts/gallery.sh [path/to/zolvik-batch]
#
# Without an argument it builds zolvik-batch (Release) first. Needs
# ImageMagick (Debian imagemagick, in scripts/packages/test.txt).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# The real ImageMagick, whatever else is called "convert" on PATH.
im=/usr/bin
[ -x "$im/convert" ] && "$im/convert" -version | grep -q ImageMagick ||
    { echo "gallery: ImageMagick's convert is missing (apt-get install imagemagick)" >&2; exit 1; }

if [ $# -ge 1 ]; then
    batch=$1
else
    "$root/scripts/setup.sh" test
    cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DZOLVIK_TESTS=OFF >/dev/null
    cmake --build "$root/build-release" --target zolvik-batch >/dev/null
    batch="$root/build-release/zolvik-batch"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
docs="$root/docs"
mkdir -p "$docs"

# The scene: an evening sky, a sun, mountains, a lake, a tree and a word, so
# that mirrors, turns and colour effects all show.
"$im/convert" -size 480x320 gradient:'#2b1d6b-#ff9a4d' \
    -fill '#ffe07a' -draw 'circle 300,150 300,112' \
    -fill '#3a2f73' -draw 'polygon 0,250 0,170 70,110 120,160 190,80 260,175 330,120 410,190 480,150 480,250' \
    -fill '#ffffff' -draw 'polygon 190,80 174,104 184,100 192,110 202,98' \
    -fill '#1f5fbf' -draw 'rectangle 0,250 480,320' \
    -fill '#5aa0ff' -draw 'rectangle 0,262 480,266' -draw 'rectangle 0,284 480,287' \
    -fill '#3b2410' -draw 'rectangle 52,190 60,262' \
    -fill '#2e8b3a' -draw 'circle 56,180 56,146' -fill '#49b356' -draw 'circle 48,172 48,154' \
    -font DejaVu-Sans-Bold -pointsize 44 -fill '#ffffff' -stroke '#1a1030' -strokewidth 2 \
    -draw "text 300,60 'Zolvik'" \
    -strip "PNG24:$docs/picture.png"

# A dozen effects, the random ones with a fixed seed so the gallery is the
# same every time.
i=0
while IFS='|' read -r name args; do
    i=$((i + 1))
    out="$work/$(printf '%02d' "$i").png"
    # shellcheck disable=SC2086
    "$batch" -q --seed 7 $args -e "$name" "$docs/picture.png" "$out"
    "$im/convert" "$out" -resize 240x160 -set label "$name" "$out"
done <<'LIST'
Specchio|
Capovolgi a Specchio|
Rotazione +90°|
Rifl. Vert. Sinistro|
Ingr. Centro|
Doppia Foto Verticale|
Multifoto|
Mix Multifoto|
Mini Foto Rnd|
Negativo Artistico|--value 300
Distorsione 1|
Artistico 3|
LIST

"$im/montage" "$work"/[0-9]*.png -font DejaVu-Sans -pointsize 14 -tile 4x3 \
    -geometry '240x160+6+6' -background '#f4f2f8' -strip -quality 85 "$docs/gallery.jpg"
echo "gallery: $docs/picture.png and $docs/gallery.jpg"
