#!/usr/bin/env bash
# Usage: bench/markdown-files.sh [FILE]
#        bench/markdown-files.sh --kernel-docs [FILE]
#
# Makes the real Markdown that bench_markdown_convert converts, and installs the outside
# converters it is measured beside (Debian's cmark, discount and md4c's HTML library):
# the repository's own README and documentation files (every tracked *.md but the test
# fixtures), then every Markdown file under /usr/share/doc (README, NEWS, change logs and
# documentation of the installed packages; compressed ones unpacked) in byte order of their
# paths, each followed by a blank line, until 10 MiB are reached (whole files; the list
# starts again when the machine holds less). FILE defaults to markdown/real-10MB.md in the build
# directory (build/ or $ZELVO_BUILD_DIR, which git ignores). An existing FILE is kept.
# With --kernel-docs it makes the kernel's documentation instead: the Documentation/*.rst files
# of Debian's linux-source package (installed when missing) in byte order of their paths,
# each followed by a blank line, until 10 MiB are reached; reStructuredText read as Markdown
# is mostly code (indented blocks and fences: about 92 % of the HTML). FILE then
# defaults to markdown/kernel-docs-10MB.md.
# Prints the path of the file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVO_BUILD_DIR:-$root/build}
kernel=0
if [ "${1:-}" = --kernel-docs ]; then
  kernel=1
  shift
fi
[ $# -le 1 ] || { echo "usage: bench/markdown-files.sh [--kernel-docs] [FILE]" >&2; exit 2; }
limit=$((10 * 1024 * 1024))

if [ $kernel = 1 ]; then
  file=${1:-$build/markdown/kernel-docs-10MB.md}
  "$root/scripts/install-deps.sh" cmark linux-source xz-utils
  if [ ! -s "$file" ]; then
    tarball=$(find /usr/src -maxdepth 1 -name 'linux-source-*.tar.xz' 2>/dev/null | sort -V | tail -n 1)
    [ -n "$tarball" ] || { echo "markdown-files: linux-source put no tarball in /usr/src" >&2; exit 1; }
    mkdir -p "$(dirname "$file")"
    work=$(mktemp -d "$file.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    tar -xJf "$tarball" -C "$work" --wildcards '*/Documentation/*.rst'
    (cd "$work" && find . -name '*.rst' | LC_ALL=C sort) >"$work/list"
    while IFS= read -r src; do
      cat "$work/$src" >>"$work/out"
      printf '\n\n' >>"$work/out"
      [ "$(stat -c %s "$work/out")" -lt $limit ] || break
    done <"$work/list"
    chmod 644 "$work/out"
    mv "$work/out" "$file"
  fi
  echo "$file"
  exit 0
fi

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
