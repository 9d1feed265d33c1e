#!/usr/bin/env bash
# Runs the built tests on a virtual X display; tools/test.sh calls it on a private session
# bus. Usage: run-tests.sh <build folder> <sanitizer build folder> <thread sanitizer build folder>
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
asan=$2
tsan=$3
jobs=$(nproc)

# shellcheck source=tools/xserver.sh
. "$top/tools/xserver.sh"
start_virtual_display || exit 1
trap stop_virtual_display EXIT

# ctest shows nothing of a skipped test's output: name each one that skipped and why.
show_skips() {
  awk '/^[0-9]+\/[0-9]+ Test: /{name=$3} !/^\[/ && /skipped$/ && name{print "skipped " name ": " $0}' \
    "$1/Testing/Temporary/LastTest.log" 2>/dev/null || true
}

status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" || status=1
show_skips "$build"
# The sanitizer builds' test programs carry their options and suppressions, leak detection
# included (tests/support/SanitizerOptions.cpp).
ctest --test-dir "$asan" -L sanitize --output-on-failure -j"$jobs" || status=1
show_skips "$asan"
ctest --test-dir "$tsan" -L tsan --output-on-failure -j"$jobs" || status=1
show_skips "$tsan"
exit $status
