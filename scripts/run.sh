#!/usr/bin/env bash
# Builds and starts the program (the window; any name=value arguments take
# the command-line road instead).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/programs/Tarnwick/Tarnwick "$@"
