#!/usr/bin/env bash
# Builds and runs every test. Window tests run on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd build
# -noreset: the virtual display otherwise resets whenever its last window
# closes, and a program connecting during the reset finds no display.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --parallel "$(nproc)"
else
    ctest --output-on-failure --parallel "$(nproc)"
fi
