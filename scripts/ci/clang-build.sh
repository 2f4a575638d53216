#!/bin/sh
# CI gate: everything (program, zolvik-batch, tests, benchmarks) builds with
# clang under the project's warning flags, warnings being errors; the unit
# tests pass in that build too, and every benchmark runs once (ctest test
# bench_runs: none may crash or report an error).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-ci-clang"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ -DZOLVIK_TESTS=ON -DZOLVIK_BENCH=ON -DZOLVIK_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest -L "unit|bench" --output-on-failure --parallel "$(nproc)"
