#!/usr/bin/env bash
# Usage: scripts/check-function-length.sh
#
# Fails when a C++ function in src/, tests/, tools/ or bench/ spans more than 200 lines (its
# last line minus its first, as universal-ctags reports them with --fields=+ne), unless
# scripts/function-length-exceptions.txt names it. A function that long hides its phases:
# split it into helpers named after them. Data tables (a table of entries, one per line)
# are the exceptions, each with its reason. An exception that no longer names a long
# function fails too, so that the list only ever shrinks to what is true.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
limit=200
exceptions=scripts/function-length-exceptions.txt

"$root/scripts/install-deps.sh" universal-ctags
if ! ctags --version 2>/dev/null | grep -q 'Universal Ctags'; then
  echo "check-function-length: needs universal-ctags (another ctags is first on PATH)" >&2
  exit 1
fi

dirs=()
for d in src tests tools bench; do
  [ -d "$d" ] && dirs+=("$d")
done

# "file<TAB>function<TAB>lines<TAB>first line" for every function over the limit.
long=$(ctags -R --languages=C++ --kinds-C++=f --fields=+ne -o - "${dirs[@]}" |
  awk -F'\t' -v limit="$limit" '
    {
      first = ""; last = ""
      for (i = 4; i <= NF; i++) {
        if ($i ~ /^line:/) first = substr($i, 6)
        else if ($i ~ /^end:/) last = substr($i, 5)
      }
      if (first != "" && last != "" && last - first > limit)
        print $2 "\t" $1 "\t" (last - first) "\t" first
    }' | sort)

# The exception file: "file function reason..." a line; "#" starts a comment.
allowed=$(sed -e 's/#.*//' "$exceptions" | awk 'NF >= 2 { print $1 "\t" $2 }' | sort -u)
missing_reason=$(sed -e 's/#.*//' "$exceptions" | awk 'NF == 2 { printf " %s %s;", $1, $2 }')

status=0
while IFS=$'\t' read -r file name lines first; do
  [ -n "$file" ] || continue
  if ! grep -qxF "$file"$'\t'"$name" <<<"$allowed"; then
    echo "check-function-length: $file:$first: $name is $lines lines long (over $limit): split it into named phases" >&2
    status=1
  fi
done <<<"$long"
while IFS=$'\t' read -r file name; do
  [ -n "$file" ] || continue
  if ! awk -F'\t' -v f="$file" -v n="$name" '$1 == f && $2 == n { found = 1 } END { exit !found }' <<<"$long"; then
    echo "check-function-length: $exceptions names $file $name, which is not over $limit lines: remove the entry" >&2
    status=1
  fi
done <<<"$allowed"
if [ -n "$missing_reason" ]; then
  echo "check-function-length: give each exception its reason:$missing_reason" >&2
  status=1
fi
[ $status -eq 0 ] && echo "check-function-length: no function over $limit lines but the $(grep -c . <<<"$allowed" || true) listed exceptions"
exit $status
