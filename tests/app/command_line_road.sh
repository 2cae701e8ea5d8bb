#!/bin/sh
# Runs the program with an argument no switch uses and checks the unattended road.
set -eu
program=$1
home=$2
rm -rf "$home" && mkdir -p "$home"
"$program" anything=1 "logfile=$home/run.log"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status, expected 0"; exit 1; }
grep -q "Command line parameter: anything=1" "$home/run.log" || { echo "run.log lacks the parameters"; exit 1; }
if find "$home" -name exception.log | grep -q .; then echo "exception.log was created"; exit 1; fi
echo "command-line road: exit 0, log written, no exception.log"
