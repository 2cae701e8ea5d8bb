#!/bin/sh
# Stands in for crontab(1) in tests: "crontab_standin.sh TABLE -l" prints the
# table kept in the file TABLE, "crontab_standin.sh TABLE -" replaces it with
# standard input. Like crontab, -l fails with "no crontab for <user>" when
# there is no table yet.
table=$1
shift
case "$1" in
-l)
    if [ -f "$table" ]; then
        cat "$table"
    else
        echo "no crontab for $(id -un)" >&2
        exit 1
    fi
    ;;
-)
    cat >"$table.new" && mv "$table.new" "$table"
    ;;
*)
    echo "usage: $0 TABLE -l | TABLE -" >&2
    exit 1
    ;;
esac
