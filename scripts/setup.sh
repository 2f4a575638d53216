#!/bin/sh
# Installs the Debian packages Zolvik needs, using sudo when not root.
#   setup.sh        what building and running need (scripts/packages/run.txt)
#   setup.sh test   that plus the test tools (scripts/packages/test.txt)
# Does nothing (and does not call apt) when all of them are already installed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

lists="$here/packages/run.txt"
[ "${1:-run}" = test ] && lists="$lists $here/packages/test.txt"

missing=""
for pkg in $(cat $lists | sed 's/#.*//'); do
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
