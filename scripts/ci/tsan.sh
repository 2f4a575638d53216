#!/bin/sh
# CI gate: every unit test (ctest label "unit": the pixel dump's and the run
# frame's helper threads, the parallel loops, the worker pool, the batch's
# jobs, ...) built with clang's ThreadSanitizer; any reported race fails.
# Selecting by label, a new or renamed suite can never drop out. A test
# that starts a child process skips itself under ThreadSanitizer, whose
# runtime cannot follow Qt's way of starting one (ctest lists it as
# skipped).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-ci-tsan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DZOLVIK_TESTS=ON -DZOLVIK_WERROR=ON \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" -j "$(nproc)" --target zolvik_tests
cd "$build"
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest -L unit --output-on-failure --parallel "$(nproc)"
