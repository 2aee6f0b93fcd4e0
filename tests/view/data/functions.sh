#!/bin/bash
# Backs up a folder.
set -eu

usage() {
    echo "usage: $0 folder" >&2
    exit 2
}

function log_line {
    printf '%s\n' "$*"
}

function copy_all() {
    for f in "$1"/*; do
        if [ -f "$f" ]; then
            cp "$f" "$2"
        fi
    done
}

check_space ()
{
    while read -r line; do
        log_line "$line"
    done < /proc/mounts
}

if command -v greadlink >/dev/null; then
    resolve() {
        greadlink -f "$1"
    }
else
    resolve() {
        readlink -f "$1"
    }
fi

if [ $# -lt 1 ]; then
    usage
fi

for dir in "$@"; do
    copy_all "$dir" /tmp/backup
done

while false; do
    check_space
done

{ echo "done"; } >&2

cat <<END
  --help     prints (this) help {and exits}
END
