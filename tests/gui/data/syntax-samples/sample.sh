#!/bin/sh
# Backs up the home folder.
set -eu

target="${1:-/backup}"
count=0
for dir in "$HOME"/*; do
    if [ -d "$dir" ]; then
        cp -r "$dir" "$target/" && count=$((count + 1))
    fi
done
echo "copied $count folders to '$target'"
exit 0
