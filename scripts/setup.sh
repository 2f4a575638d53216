#!/bin/sh
# Installs the Debian packages Zolvik needs to build, run and test, using
# sudo when not root. Does nothing (and does not call apt) when all of them
# are already installed.
set -eu

PACKAGES="
cmake
ninja-build
g++
clang
libclang-rt-14-dev
qt6-base-dev
qt6-translations-l10n
libgtest-dev
libbenchmark-dev
xvfb
xauth
xdotool
x11-utils
imagemagick
fonts-dejavu-core
"

missing=""
for pkg in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    case "$status" in
        *" installed") ;;
        *) missing="$missing $pkg" ;;
    esac
done

[ -z "$missing" ] && exit 0

echo "zolvik: installo i pacchetti mancanti:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "zolvik: servono i permessi di root (o sudo) per installare:$missing" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing
