#!/usr/bin/env bash
# How many objects a touch of each header given rebuilds, from the compiler's own dependency
# lists in a built tree (ninja -t deps), with the folders they lie in:
#   bench/header-cost.sh BUILD_DIR src/editor/QXMemo.h [src/textbuf/QXMemoStrings.h ...]
set -euo pipefail
build=$1
shift
deps=$(ninja -C "$build" -t deps)
total=$(grep -c '^[^ ].*: #deps' <<<"$deps")
for header in "$@"; do
  awk -v h="/$header" '
    /^[^ ].*: #deps/ { obj = $1; sub(":$", "", obj); next }
    /^    / { if (substr($1, length($1) - length(h) + 1) == h) hit[obj] = 1 }
    END { for (o in hit) print o }' <<<"$deps" >"$build/header-cost.txt"
  n=$(wc -l <"$build/header-cost.txt")
  echo "$header: $n of $total objects ($((100 * n / total)) %)"
  sed -E 's#^tests/fuzz/CMakeFiles/.*#tests/fuzz#; s#^(src|tests|bench)/CMakeFiles/[^/]*\.dir/([^/]*)/.*#\1/\2#; s#^(tests)/CMakeFiles/[^/]*\.dir/[^/]*$#\1#' \
    "$build/header-cost.txt" | sort | uniq -c | sort -rn | sed 's/^/  /'
done
