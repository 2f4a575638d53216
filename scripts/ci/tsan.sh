#!/bin/sh
# CI gate: every unit test (ctest label "unit": the executor's loops,
# pipelines, tasks and queues, the pixel dump and the run frame on them, the
# batch's jobs, ...) built with clang's ThreadSanitizer; any reported race
# fails.
# Selected by label, a new or renamed suite can never drop out. A test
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

# The runtime also mishandles the thread-local storage of a library that
# arrives later through dlopen (libjpeg, under Qt's JPEG plugin): depending
# on the binary's layout it stops with "failed to allocate" inside
# __tls_get_addr. Such libraries of the Qt plugins the tests load are
# preloaded, which makes their thread-local storage static.
tests="$build/tests/zolvik_tests"
plugins=$(qtpaths6 --plugin-dir)
linked=$(ldd "$tests" | awk '$2 == "=>" { print $3 }')
preload=$(for plugin in "$plugins"/imageformats/*.so "$plugins"/platforms/libqoffscreen.so; do
    ldd "$plugin"
done | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' | sort -u | while read -r lib; do
    printf '%s\n' "$linked" | grep -qxF "$lib" && continue
    readelf -lW "$lib" | grep -q ' TLS ' && printf '%s ' "$lib"
done)
echo "tsan: preloading ${preload:-nothing}"

cd "$build"
QT_QPA_PLATFORM=offscreen LD_PRELOAD="$preload" \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest -L unit --output-on-failure --parallel "$(nproc)"
