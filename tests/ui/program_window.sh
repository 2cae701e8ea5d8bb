#!/bin/sh
# Starts the program without arguments on the current display and checks that
# its main window, titled "Tarnwick", appears; leaves a screenshot behind.
set -u
program=$1
grab=$2
out=$3
home=$4
if [ -z "${DISPLAY:-}" ] || ! command -v xwininfo >/dev/null; then
    echo "no display or no xwininfo: window test skipped"
    exit 77
fi
rm -rf "$home" && mkdir -p "$home" "$out"
HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config "$program" &
pid=$!
found=no
for _ in $(seq 1 60); do
    if xwininfo -root -tree | grep -q '"Tarnwick": ("Tarnwick" "Tarnwick")'; then
        found=yes
        break
    fi
    sleep 0.25
done
[ "$found" = yes ] && sleep 0.5 && "$grab" "$out/program-main-window.png"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if [ "$found" != yes ]; then
    echo "no window titled Tarnwick appeared"
    exit 1
fi
if find "$home" -name exception.log | grep -q .; then
    echo "exception.log was written by a plain start"
    exit 1
fi
echo "main window titled Tarnwick shown; screenshot in $out/program-main-window.png"
