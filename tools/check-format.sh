#!/usr/bin/env bash
# Fails when a C++ file of the product, its tests, benchmarks or tools differs from what
# clang-format makes of it with the repository's .clang-format. With --fix, formats them.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
mode=(--dry-run -Werror)
if [ "${1:-}" = "--fix" ]; then mode=(-i); fi
mapfile -t files < <(find app board bench image mail online organiser platform puzzle resources skin tests tools \
  -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
clang-format --style=file "${mode[@]}" "${files[@]}"
echo "${#files[@]} files checked"
