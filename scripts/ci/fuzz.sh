#!/bin/sh
# CI gate: builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in their own build folder and runs each one
# for a short, bounded time with a memory limit on the seed corpus kept in
# fuzz/corpus/<target>. New inputs go to a temporary folder; the kept
# corpus is only read. Any crash, leak, timeout or excess memory fails.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
seconds=${ZOLVIK_FUZZ_SECONDS:-30}
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DZOLVIK_FUZZ=ON -DZOLVIK_SANITIZE=ON -DZOLVIK_TESTS=OFF -DZOLVIK_WERROR=ON >/dev/null
cmake --build "$build" -j 8 --target decode_fuzz textfile_fuzz dump_parse_fuzz orientation_fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM HUP
for target in decode_fuzz textfile_fuzz dump_parse_fuzz orientation_fuzz; do
    corpus="$root/fuzz/corpus/${target%_fuzz}"
    mkdir -p "$work/$target"
    echo "== $target: ${seconds}s on $corpus"
    # -timeout: one input may take at most 10 s; -rss_limit_mb also caps
    # single allocations (malloc_limit_mb defaults to it).
    (cd "$work" && QT_QPA_PLATFORM=offscreen "$build/fuzz/$target" \
        -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=8192 \
        -print_final_stats=1 "$work/$target" "$corpus" 2>"$work/$target.log") || {
        tail -n 60 "$work/$target.log"
        echo "fuzz: $target failed" >&2
        exit 1
    }
    tail -n 12 "$work/$target.log" | grep -E 'stat::number_of_executed_units|Done' || true
done
