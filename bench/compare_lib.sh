# shellcheck shell=sh
# Helpers of the whole-process comparisons (bench/compare.sh,
# bench/compare_peers.sh), sourced by both; plain POSIX sh.

# The zolvik-batch of the project's Release tree (build-release, as
# scripts/run makes it), configured and built when it is missing and
# brought up to date when it is there, so that the figures are those of the
# checkout. Prints its path.
# release_batch ROOT
release_batch() {
    tree="$1/build-release"
    if [ ! -f "$tree/CMakeCache.txt" ]; then
        echo "building the Release tree in $tree" >&2
        cmake -S "$1" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVIK_TESTS=OFF >&2
    fi
    if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$tree/CMakeCache.txt"; then
        echo "$tree is not a Release tree" >&2
        return 1
    fi
    cmake --build "$tree" --target zolvik-batch >&2
    echo "$tree/zolvik-batch"
}

# The real ImageMagick 6 convert: a `convert` earlier on PATH may be
# something else, so the candidates are asked for their -version. Prints
# its path, or nothing.
find_convert() {
    for c in /usr/bin/convert-im6.q16 /usr/bin/convert "$(command -v convert || true)"; do
        if [ -z "$c" ] || [ ! -x "$c" ]; then continue; fi
        if "$c" -version 2>/dev/null | head -n 1 | grep -q '^Version: ImageMagick 6'; then
            echo "$c"
            return
        fi
    done
}

# GNU time (the shell's own `time` keyword gives no peak memory). Prints
# its path, or nothing.
find_gnutime() {
    if /usr/bin/time -f %M true >/dev/null 2>&1; then echo /usr/bin/time; fi
}

# Sets convert, gnutime and batch (the zolvik-batch given in it, or the
# Release tree's) for the comparison SCRIPT, or says what is missing and
# ends it.
# find_tools SCRIPT ROOT
find_tools() {
    convert=$(find_convert)
    if [ -z "$convert" ]; then
        echo "$1: ImageMagick 6 convert not found (Debian package imagemagick)" >&2
        exit 1
    fi
    gnutime=$(find_gnutime)
    if [ -z "$gnutime" ]; then
        echo "$1: GNU time not found at /usr/bin/time (Debian package time)" >&2
        exit 1
    fi
    if [ -z "$batch" ]; then
        batch=$(release_batch "$2")
    elif [ ! -x "$batch" ]; then
        echo "$1: no zolvik-batch at $batch" >&2
        exit 1
    fi
}

now() { date +%s%N; }

# The median of the numbers on stdin, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# "median smallest largest" of the numbers on stdin, one a line.
spread() {
    sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        print m, v[1], v[NR] }'
}

# A photo-like 24-bit bitmap, the same bytes on every run and machine with
# the same ImageMagick: a smooth gradient, three shapes with sharp edges,
# cloudy texture at three scales over all of it, fine detail and grain. It
# compresses about as a photo does (JPEG q75 about 1.5 bits a pixel, PNG
# about two thirds of the bitmap), where a flat or merely noisy picture
# would be far too easy or far too hard for the encoders. ImageMagick's
# noise depends on the number of threads drawing it, hence one thread. A
# picture above 12 MP is made of four such scenes side by side (each with
# a seed of its own, made at the same time): the policy of Debian's
# ImageMagick keeps a picture of more than 256 MiB of pixels on disk, where
# drawing it takes minutes.
# photo_bmp CONVERT PATH WIDTH HEIGHT SEED
photo_bmp() {
    if [ $(($3 * $4)) -gt 12000000 ]; then
        l=$(($3 / 2)) t=$(($4 / 2))
        photo_bmp "$1" "$2.1" "$l" "$t" $(($5 * 4 + 1)) &
        photo_bmp "$1" "$2.2" $(($3 - l)) "$t" $(($5 * 4 + 2)) &
        photo_bmp "$1" "$2.3" "$l" $(($4 - t)) $(($5 * 4 + 3)) &
        photo_bmp "$1" "$2.4" $(($3 - l)) $(($4 - t)) $(($5 * 4 + 4))
        wait
        "$1" \( "BMP:$2.1" "BMP:$2.2" +append \) \( "BMP:$2.3" "BMP:$2.4" +append \) -append \
            -type TrueColor "BMP3:$2"
        rm -f "$2.1" "$2.2" "$2.3" "$2.4"
        return
    fi
    w=$3 h=$4
    texture() {  # the noise drawn at a 1/N of the size, blurred and enlarged
        tw=$((w / $1)) th=$((h / $1))
        [ "$tw" -ge 1 ] || tw=1
        [ "$th" -ge 1 ] || th=1
        echo "( -size ${tw}x$th xc:gray50 -attenuate 1 +noise Random -channel RGB -separate"
        echo "-delete 1,2 +channel -blur 0x1 -resize ${w}x$h! )"
    }
    # shellcheck disable=SC2046  # texture's words are convert arguments
    MAGICK_THREAD_LIMIT=1 "$1" -seed "$5" -size "${w}x$h" gradient:'#203040'-'#f0c080' \
        -fill '#a03020' -draw "circle $((w / 3)),$((h / 2)) $((w / 3 + h / 5)),$((h / 2))" \
        -fill '#2050a0' -draw "rectangle $((w * 6 / 10)),$((h / 5)) $((w * 8 / 10)),$((h * 3 / 5))" \
        -fill '#f0f0e0' -draw "polygon $((w / 10)),$((h * 9 / 10)) $((w / 2)),$((h * 7 / 10)) $((w * 9 / 10)),$((h * 95 / 100))" \
        $(texture 100) -compose softlight -composite \
        $(texture 20) -compose softlight -composite \
        $(texture 4) -compose softlight -composite \
        \( -size "${w}x$h" xc:gray50 -attenuate 1 +noise Random -blur 0x0.7 \) -compose softlight -composite \
        -attenuate 0.3 +noise Gaussian -type TrueColor "BMP3:$2"
}
