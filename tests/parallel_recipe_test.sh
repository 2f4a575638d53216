#!/bin/sh
# Runs the README's GNU parallel recipe as written, on this machine only
# (machines.txt holds ":"), and checks that every picture came back into
# out/ exactly as a direct run of zolvik-batch makes it.
#
# usage: parallel_recipe_test.sh README.md path/to/zolvik-batch
set -eu
readme=$1
batch=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
data=$(cd "$(dirname "$0")/data" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "parallel recipe: $*" >&2
    exit 1
}

# The shell block after the marker line.
recipe=$(awk '/parallel_recipe_test.sh runs the command below/ { found = 1; next }
              found && /^```sh/ { inside = 1; next }
              inside && /^```/ { exit }
              inside { print }' "$readme")
printf '%s\n' "$recipe" | grep -q 'parallel --sshloginfile' || fail "no recipe found in $readme"

mkdir -p "$work/foto" "$work/bin" "$work/home"
cp "$data/open_300x200.jpg" "$work/foto/mare.jpg"
cp "$data/baseline.jpg" "$work/foto/due parole.jpg"
cp "$data/progressive.jpg" "$work/foto/a.b.jpg"
echo "2/:" > "$work/machines.txt"
ln -s "$batch" "$work/bin/zolvik-batch"

cd "$work"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data"
PATH="$work/bin:$PATH" sh -eu -c "$recipe" 2>"$work/log" || { cat "$work/log" >&2; fail "the recipe failed"; }

# The pictures are still there, and each has its result.
mkdir -p ref
"$batch" -q --jobs 1 -e "Negativo Artistico" --value 300 --out-dir ref foto/*.jpg
for picture in foto/*.jpg; do
    [ -s "$picture" ] || fail "$picture was removed"
    name=$(basename "$picture" .jpg)
    [ -s "out/$name.bmp" ] || fail "out/$name.bmp is missing"
    cmp -s "out/$name.bmp" "ref/$name.bmp" || fail "out/$name.bmp differs from a direct run"
done
[ "$(ls out | wc -l)" -eq 3 ] || fail "out/ holds $(ls out | wc -l) files, not 3"
echo "parallel recipe: ok"
