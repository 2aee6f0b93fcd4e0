#!/usr/bin/env bash
# Usage: bench/markdown-files.sh [FILE]
#
# Makes the real Markdown that bench_markdown_convert converts, and installs the outside
# converters it is measured beside (Debian's cmark, discount and md4c's HTML library):
# the repository's own README and documentation files (every tracked *.md but the test
# fixtures), then every Markdown file under /usr/share/doc (README, NEWS, change logs and
# documentation of the installed packages; compressed ones unpacked) in byte order of their
# paths, each followed by a blank line, until 10 MiB are reached (whole files; the list
# starts again when the machine holds less). FILE defaults to markdown/real-10MB.md in the build
# directory (build/ or $ZELVO_BUILD_DIR, which git ignores). An existing FILE is kept.
# Prints the path of the file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVO_BUILD_DIR:-$root/build}
[ $# -le 1 ] || { echo "usage: bench/markdown-files.sh [FILE]" >&2; exit 2; }
file=${1:-$build/markdown/real-10MB.md}

"$root/scripts/install-deps.sh" cmark discount libmd4c-html0
if [ ! -s "$file" ]; then
  mkdir -p "$(dirname "$file")"
  mapfile -t sources < <(git -C "$root" ls-files -- '*.md' ':!:tests/**/data/**' ':!:tests/gui/**' |
    sed "s|^|$root/|"; find /usr/share/doc -type f \( -name '*.md' -o -name '*.md.gz' \
    -o -name '*.markdown' -o -name '*.markdown.gz' \) | LC_ALL=C sort)
  [ ${#sources[@]} -gt 0 ] || { echo "markdown-files: no Markdown under /usr/share/doc" >&2; exit 1; }
  tmp=$(mktemp "$file.XXXXXX")
  trap 'rm -f "$tmp"' EXIT
  limit=$((10 * 1024 * 1024))
  while [ "$(stat -c %s "$tmp")" -lt $limit ]; do
    for src in "${sources[@]}"; do
      case $src in
        *.gz) gzip -dc "$src" >>"$tmp" ;;
        *) cat "$src" >>"$tmp" ;;
      esac
      printf '\n\n' >>"$tmp"
      [ "$(stat -c %s "$tmp")" -lt $limit ] || break
    done
  done
  chmod 644 "$tmp"
  mv "$tmp" "$file"
  trap - EXIT
fi
echo "$file"
