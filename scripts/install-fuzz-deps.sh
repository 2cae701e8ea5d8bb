#!/usr/bin/env bash
# Installs what the fuzzing harness of bench/fuzz needs beyond scripts/install-deps.sh:
# clang with its libFuzzer and sanitizer runtimes (Debian 12).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
