#!/usr/bin/env bash
# Runs a test binary in one process and passes its result on, except that a run that
# passed without running a single test (every test skipped itself) exits 77, so that
# ctest reports it as skipped rather than passed.
# Usage: whole-binary.sh <test binary> [arguments...]
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \] 0 tests\.' "$log"; then
  echo "$(basename "$1"): every test skipped itself, so the whole run is skipped"
  exit 77
fi
exit "$status"
