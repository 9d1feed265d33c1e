#!/usr/bin/env bash
# tools/check-tidy.py on a small project with the repository's .clang-tidy: a finding fails
# it with the file and the check's name, wherever it is planted (the source, a header of
# ours it includes, behind a NOLINT taken away), and a source found clean before never hides
# one planted later.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$TMPDIR" "$work/src/app" "$work/build"
cp "$top/.clang-tidy" "$work/src/"
src=$work/src
cat >"$work/build/compile_commands.json" <<EOF
[{"directory": "$work/build", "file": "$src/app/Twice.cpp",
  "command": "c++ -std=c++20 -I$src -o Twice.o -c $src/app/Twice.cpp"},
 {"directory": "$work/build", "file": "$src/app/Other.cpp",
  "command": "c++ -std=c++20 -I$src -o Other.o -c $src/app/Other.cpp"}]
EOF
echo 'int Other() { return 1; }' >"$src/app/Other.cpp"

clean_header='#pragma once
#include <string>
inline std::string Copy(const std::string& s) { return s; }'
# bugprone-use-after-move: the moved-from string is read again.
moved_header='#pragma once
#include <string>
#include <utility>
inline std::string Copy(std::string s) {
  std::string t = std::move(s);
  return t + s;
}'
clean_source='#include "app/Twice.h"
std::string Twice(const std::string& s) { return Copy(s) + s; }'
moved_source='#include <utility>
#include "app/Twice.h"
std::string Twice(std::string s) {
  std::string t = std::move(s);

  return t + s;
}'
# The same source but for a comment.
nolint_source='#include <utility>
#include "app/Twice.h"
std::string Twice(std::string s) {
  std::string t = std::move(s);
  // NOLINTNEXTLINE(bugprone-use-after-move)
  return t + s;
}'

failures=0
# step: header, source, expected exit status, text the output must hold
step() {
  printf '%s\n' "$1" >"$src/app/Twice.h"
  printf '%s\n' "$2" >"$src/app/Twice.cpp"
  local status=0
  python3 "$top/tools/check-tidy.py" "$work/build" -j 2 --top "$src" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne "$3" ] || ! grep -qF -- "$4" "$work/out"; then
    echo "FAILED: $5: exit $status (expected $3), output without \"$4\":"
    cat "$work/out"
    failures=$((failures + 1))
  else
    echo "ok: $5"
  fi
}

step "$clean_header" "$clean_source" 0 "2 files checked (0 unchanged" "clean sources pass"
step "$clean_header" "$clean_source" 0 "2 files checked (2 unchanged" "an unchanged run is remembered"
step "$clean_header" "$moved_source" 1 "app/Twice.cpp:6:14: error: 's' used after it was moved [bugprone-use-after-move" "a finding in a remembered source fails"
step "$clean_header" "$moved_source" 1 "1 with findings" "a source with findings is not remembered"
step "$moved_header" "$clean_source" 1 "app/Twice.h:6:14: error: 's' used after it was moved" "a finding in an included header fails"
step "$clean_header" "$nolint_source" 0 "2 files checked (1 unchanged" "a finding marked NOLINT passes"
step "$clean_header" "$moved_source" 1 "bugprone-use-after-move" "the NOLINT taken away fails again"
step "$clean_header" "$clean_source" 0 "2 files checked (1 unchanged" "the clean source passes again"
# Another .clang-tidy checks everything again.
echo '# changed' >>"$src/.clang-tidy"
step "$clean_header" "$clean_source" 0 "2 files checked (0 unchanged" "a changed .clang-tidy is not hidden"

# Only the sources named, when some are named.
status=0
python3 "$top/tools/check-tidy.py" "$work/build" --top "$src" app/Other.cpp >"$work/out" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -qF "1 files checked" "$work/out"; then
  echo "FAILED: a named source alone: exit $status"
  cat "$work/out"
  failures=$((failures + 1))
fi
exit $((failures > 0))
