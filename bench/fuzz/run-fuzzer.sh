#!/usr/bin/env bash
# Coverage-guided fuzzing of the Access reader for a given time.
#
#   bench/fuzz/run-fuzzer.sh SECONDS [OUT_DIR]
#
# Builds the harness with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into ./build-fuzz, seeds it with the fixture
# files (TARNWICK_FIXTURES, else ../shared/fixtures) and fuzzes with one
# worker at the priority NICE (default 19, the lowest; give 0 when the machine is busy,
# since the 10 s limit is on the wall clock). An input that runs longer than
# 10 s is a hang.
# What it finds stays in OUT_DIR (default ./fuzz-out, outside the sources
# when given): corpus/ the inputs that reached new code, findings/ the
# crashes, hangs and sanitizer reports (crash-*, timeout-*, leak-*, oom-*),
# fuzz.log the run. A finding is replayed by giving its file to the harness.
# Needs clang: scripts/install-fuzz-deps.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:?usage: run-fuzzer.sh SECONDS [OUT_DIR]}
out=$(mkdir -p "${2:-$root/fuzz-out}" && cd "${2:-$root/fuzz-out}" && pwd)
fixtures=${TARNWICK_FIXTURES:-$root/../shared/fixtures}
niceness=${NICE:-19}

CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTARNWICK_FUZZ=ON -DTARNWICK_BUILD_TESTS=OFF >/dev/null
nice -n "$niceness" cmake --build "$root/build-fuzz" --target tarnwick_access_fuzzer --parallel "${JOBS:-2}"

mkdir -p "$out/corpus" "$out/seeds" "$out/findings"
# Seeds: the fixture files up to 1 MB, the size of the inputs the fuzzer makes.
find "$fixtures/access" -maxdepth 1 \( -name '*.mdb' -o -name '*.accdb' \) -size -1024k \
    -exec cp -n {} "$out/seeds/" \;

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt"
# One worker in a forked child, so the run goes on past a finding and keeps it.
nice -n "$niceness" "$root/build-fuzz/bench/fuzz/tarnwick_access_fuzzer" \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1048576 \
    -artifact_prefix="$out/findings/" -print_final_stats=1 \
    "$out/corpus" "$out/seeds" 2>&1 | tee "$out/fuzz.log"
echo "findings: $(find "$out/findings" -type f | wc -l) in $out/findings"
