#!/usr/bin/env bash
# Usage: scripts/check-format.sh [--all]
# Checks that C++ files are formatted as .clang-format at the root says: the files that HEAD
# changed against its first parent (for a merge, everything the merged branch brought), or
# every file with --all, or when HEAD has no parent. Prints each file that is not, with the
# command that formats it, and fails if there is one. Fixtures under data/ folders are left
# as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

format=""
for candidate in ${CLANG_FORMAT:-} clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null; then
    format=$candidate
    break
  fi
done
if [ -z "$format" ]; then
  echo "check-format: clang-format not found (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

pattern='^(src|tests|bench)/.*\.(h|hpp|cpp)$'
if [ "${1:-}" = "--all" ] || ! git rev-parse -q --verify 'HEAD^1' >/dev/null; then
  files=$(git ls-files | grep -E "$pattern" | grep -v '/data/' || true)
else
  files=$(git diff --name-only --diff-filter=ACMR 'HEAD^1' HEAD | grep -E "$pattern" | grep -v '/data/' || true)
fi

bad=()
for f in $files; do
  if ! "$format" --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "check-format: not formatted as .clang-format says (format with: $format -i FILE):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check-format: $(echo "$files" | grep -c . || true) files checked with $("$format" --version | head -n1)"
