#!/bin/sh
# CI gate: every C++ source of the repository is formatted as .clang-format
# says (run "clang-format -i FILE" to fix one).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
else
    find . -path './build*' -prune -o -path ./.git -prune -o \
        \( -name '*.cpp' -o -name '*.h' \) -type f -print0
fi | xargs -0 clang-format --dry-run -Werror
