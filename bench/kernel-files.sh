#!/usr/bin/env bash
# Usage: bench/kernel-files.sh [DIR]
#
# Prepares two real-text files for bench/compare-vim.sh from Debian's linux-source package
# (installed when missing), in DIR (default: kernel/ in the build directory, build/ or
# $ZELVO_BUILD_DIR, which git ignores):
#   DIR/linux-source-<version>/                the kernel tree, extracted
#   .../dcn/dcn_3_2_0_sh_mask.h                a generated header of about 24 MB
#   DIR/c20000.txt                             the first 20,000 .c files of the tree in byte
#                                              order of their paths, concatenated (about
#                                              381 MB and 13.9 million lines on 6.1)
# Work already done is skipped: the tree is extracted aside and moved into place only when
# complete, and so is the concatenation. Prints the paths of the two files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVO_BUILD_DIR:-$root/build}
[ $# -le 1 ] || { echo "usage: bench/kernel-files.sh [DIR]" >&2; exit 2; }
dir=${1:-$build/kernel}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

newest_tarball() {
  find /usr/src -maxdepth 1 -name 'linux-source-*.tar.xz' 2>/dev/null | sort -V | tail -n 1
}

"$root/scripts/install-deps.sh" linux-source xz-utils
tarball=$(newest_tarball)
[ -n "$tarball" ] || { echo "kernel-files: linux-source put no tarball in /usr/src" >&2; exit 1; }

version=$(basename "$tarball" .tar.xz)
tree=$dir/$version
if [ ! -d "$tree" ]; then
  echo "kernel-files: extracting $tarball into $dir" >&2
  tmp=$(mktemp -d "$dir/.extract.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
  tar -xJf "$tarball" -C "$tmp"
  [ -d "$tmp/$version" ] || { echo "kernel-files: $tarball holds no $version/ folder" >&2; exit 1; }
  mv "$tmp/$version" "$tree"
  rm -rf "$tmp"
  trap - EXIT
fi

header=$tree/drivers/gpu/drm/amd/include/asic_reg/dcn/dcn_3_2_0_sh_mask.h
[ -f "$header" ] || { echo "kernel-files: $version has no $header" >&2; exit 1; }

concat=$dir/c20000.txt
if [ ! -f "$concat" ]; then
  echo "kernel-files: concatenating the first 20,000 .c files into $concat" >&2
  # sed rather than head: sort must not die of a closed pipe under pipefail.
  (cd "$tree" && find . -name '*.c' | LC_ALL=C sort | sed -n '1,20000p' | xargs -d '\n' cat) >"$concat.tmp"
  mv "$concat.tmp" "$concat"
fi

for f in "$header" "$concat"; do
  echo "$f $(stat -c %s "$f") bytes"
done
