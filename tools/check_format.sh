#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format-14 makes of it, naming each one.
# Fix with: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "check_format: clang-format-14 is not installed (apt-get install clang-format-14)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
status=0
out=$("$format" --dry-run --Werror "${files[@]}" 2>&1) || status=$?
mapfile -t bad < <(printf '%s\n' "$out" |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
  printf '%s\n' "$out" >&2
  echo "check_format: $format failed" >&2
  exit 1
fi
for f in "${bad[@]}"; do echo "check_format: $f is not formatted"; done
if [ ${#bad[@]} -ne 0 ]; then
  echo "check_format: run clang-format-14 -i on the files above" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
