#!/bin/sh
# Runs a SQL script on a new SQLite file and checks the unattended road.
set -eu
program=$1
home=$2
rm -rf "$home" && mkdir -p "$home"
echo "select 1;" > "$home/one.sql"
"$program" "sqlite_database=$home/new.db" "sql=$home/one.sql" "logfile=$home/run.log" > "$home/out.txt"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status, expected 0"; exit 1; }
grep -q "Command line parameter: sql=$home/one.sql" "$home/run.log" || { echo "run.log lacks the parameters"; exit 1; }
if find "$home" -name exception.log | grep -q .; then echo "exception.log was created"; exit 1; fi
echo "command-line road: exit 0, log written, no exception.log"
