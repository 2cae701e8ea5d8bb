#!/usr/bin/env bash
# Plain mutation run, no special compiler needed: COUNT damaged copies of the
# fixture files (random bytes, a zeroed page, a truncated tail, two pages
# swapped), each read whole by tarnwick-dump. Every run must end within 10 s
# with a clean exit or an error in the program's own words; the copies that
# do not are kept in WORK_DIR/faults with a note of what was done to them.
#
#   bench/fuzz/run-mutations.sh [COUNT] [WORK_DIR] [SEED]    (10000, ./mutation-out, 1)
#
# Uses the build in ./build (scripts/build.sh), or BUILD_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
count=${1:-10000}
work=${2:-$root/mutation-out}
seed=${3:-1}
build=${BUILD_DIR:-$root/build}
fixtures=${TARNWICK_FIXTURES:-$root/../shared/fixtures}
cmake --build "$build" --target tarnwick-mutation-run tarnwick-dump --parallel "${JOBS:-2}"
exec nice -n 19 "$build/bench/fuzz/tarnwick-mutation-run" \
    "$build/programs/tarnwick-dump/tarnwick-dump" "$fixtures/access" "$work" "$count" "$seed"
