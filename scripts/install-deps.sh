#!/usr/bin/env bash
# Installs what Tarnwick needs to build, run and test on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build pkg-config ccache git \
    qt6-base-dev libqscintilla2-qt6-dev \
    mdbtools-dev libsqlite3-dev libpcre2-dev \
    libcurl4-openssl-dev libssh-dev nettle-dev openssh-server \
    libgtest-dev libgmock-dev libbenchmark-dev mdbtools \
    xvfb xauth x11-utils libgl1-mesa-dev cron clang-format
# The scheduler tests may try the real crontab on this user's table, never on
# the table of whoever runs them.
if ! id -u tarnwick-crontab >/dev/null 2>&1; then
    $SUDO useradd --system --no-create-home --shell /usr/sbin/nologin tarnwick-crontab
fi
# The tests read the Access files the program writes with a second reader,
# the npm package mdb-reader, pinned by tests/tools/package-lock.json. A machine
# that already has a Node.js with npm keeps it: Debian's npm conflicts with the
# nodejs packages of other sources.
if ! command -v npm >/dev/null; then
    $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
fi
(cd "$(dirname "$0")/../tests/tools" && npm ci --no-audit --no-fund)
