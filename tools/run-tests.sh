#!/usr/bin/env bash
# Runs the built tests on a virtual X display; tools/test.sh calls it on a private session
# bus. Usage: run-tests.sh <build folder> <sanitizer build folder>
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
asan=$2
jobs=$(nproc)

# shellcheck source=tools/xserver.sh
. "$top/tools/xserver.sh"
start_virtual_display
trap stop_virtual_display EXIT

status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" || status=1
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$asan" -L sanitize --output-on-failure -j"$jobs" || status=1
exit $status
