#!/bin/sh
# CI gate: installs a Release build into a temporary DESTDIR, runs the
# installed zolvik-batch, validates the desktop entry and the AppStream
# metainfo, checks that the installed program finds its English translation,
# and builds the .deb with CPack and checks its dependencies.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-ci-install"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() {
    echo "install gate: $*" >&2
    exit 1
}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVIK_TESTS=OFF \
    -DZOLVIK_WERROR=ON >/dev/null
cmake --build "$build" -j "${ZOLVIK_JOBS:-8}"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

usr="$stage/usr"
id=org.zolvik.Zolvik
for f in bin/zolvik bin/zolvik-batch \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/48x48/apps/$id.png" \
    "share/icons/hicolor/256x256/apps/$id.png" \
    share/man/man1/zolvik.1 share/man/man1/zolvik-batch.1 share/zolvik/translations/zolvik_en.qm; do
    [ -s "$usr/$f" ] || fail "$f was not installed"
done

# The installed program finds its English from its own folder (here under
# DESTDIR, not where the rules put it) and stays Italian by default.
out=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 ZOLVIK_LANG=en "$usr/bin/zolvik" --help)
printf '%s\n' "$out" | head -n 1 | grep -qx 'Usage: zolvik \[FILE\]' ||
    fail "the installed zolvik did not find its English: $out"
out=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u ZOLVIK_LANG LANG=C.UTF-8 "$usr/bin/zolvik" --help)
printf '%s\n' "$out" | head -n 1 | grep -qx 'Uso: zolvik \[FILE\]' ||
    fail "the installed zolvik is not Italian by default: $out"

# The installed program runs from its own folder and lists every effect of
# the table, as the program in the build tree does.
names=$("$usr/bin/zolvik-batch" --list)
[ "$names" = "$("$build/zolvik-batch" --list)" ] ||
    fail "installed zolvik-batch --list differs from the build's: $names"
printf '%s\n' "$names" | grep -qx 'Specchio' || fail "Specchio missing from --list"

desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml"

# Every manual page formats without warnings.
for page in "$usr"/share/man/man1/*.1; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "$page: $out"
done

# The .deb: dependencies from the linked libraries, the files in place.
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zolvik_*_*.deb | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-image-formats-plugins; do
    printf '%s\n' "$depends" | grep -q "$lib" || fail "the .deb does not depend on $lib: $depends"
done
listing=$(dpkg-deb -c "$deb")
for f in usr/bin/zolvik usr/bin/zolvik-batch "usr/share/applications/$id.desktop" \
    "usr/share/icons/hicolor/scalable/apps/$id.svg" usr/share/man/man1/zolvik.1 \
    usr/share/zolvik/translations/zolvik_en.qm; do
    printf '%s\n' "$listing" | grep -q " \./$f\$" || fail "the .deb lacks $f"
done
echo "install gate: $(basename "$deb") ok ($depends)"
