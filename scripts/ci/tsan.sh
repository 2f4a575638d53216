#!/bin/sh
# CI gate: the tests that run the pixel dump's and the run frame's helper
# threads, built with clang's ThreadSanitizer; any reported race fails.
# The tests that start zolvik-batch as a process are left out: the
# sanitizer's runtime cannot follow Qt's way of starting child processes.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-ci-tsan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DZOLVIK_TESTS=ON \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" -j "$(nproc)" --target zolvik_tests
threaded='ParallelFor.*:DumpWriter.*:DumpReader.*:Cattura.*:CattuVett.*:RunFrame.*:RunFrameFailure.*'
threaded="$threaded:Vetro.*:Deformazione.*:Multifoto.*:BatchTest.*:*EveryEffect*"
threaded="$threaded:MirrorEffects.*:ColorRnd.*:DisUno.*:DisDue.*"
threaded="$threaded:*ParallelBodies*:QuarterTurns.*"
threaded="$threaded:ToneEffects.*:WorkerPool.*:Codec.DecodesOnSeveralThreadsAtOnce"
spawning='BatchTest.Binary*:BatchTest.Parallel*'
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    "$build/tests/zolvik_tests" --gtest_brief=1 --gtest_filter="$threaded-$spawning"
