#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan
# (Debug, -O1) and runs every test, window tests on a virtual display. Any
# report fails the test it came from. Extra arguments go to ctest (-R NAME).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON \
    -DTARNWICK_BUILD_BENCH=OFF
cmake --build build-asan --parallel "$jobs"

# Leaks are checked everywhere; the suppressions name only system libraries
# that keep their allocations until the process ends.
# intercept_tls_get_addr=0: the runtime of GCC 12 takes a thread's dynamic TLS
# block that happens to start 16 bytes into a page for the header of glibc
# before 2.25 and reads an address from before it; the leak check's tracer
# then dies on the way out ("Tracer caught signal 11", no leak named), now and
# then, in programs whose Qt threads use such blocks.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"

cd build-asan
# -noreset: the virtual display otherwise resets whenever its last window
# closes, and a program connecting during the reset finds no display.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --parallel "$jobs" "$@"
else
    ctest --output-on-failure --parallel "$jobs" "$@"
fi
