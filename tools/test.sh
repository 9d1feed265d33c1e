#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test:
# unit and widget tests, end-to-end tests against the real executable under a virtual
# X display, and the parser and decoder tests again under AddressSanitizer/UBSan.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

BUILD_DIR="$top/build" DESKLY_CMAKE_ARGS="-DDESKLY_WERROR=ON ${DESKLY_CMAKE_ARGS:-}" bash "$top/tools/setup.sh"

asan="$top/build-asan"
cmake -S "$top" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DDESKLY_WERROR=ON \
  -DDESKLY_BUILD_BENCH=OFF -DDESKLY_BUILD_TOOLS=OFF >/dev/null
cmake --build "$asan" --target sanitize_tests

# shellcheck source=tools/xserver.sh
. "$top/tools/xserver.sh"
start_virtual_display
trap stop_virtual_display EXIT

status=0
ctest --test-dir "$top/build" --output-on-failure -j"$jobs" || status=1
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$asan" -L sanitize --output-on-failure -j"$jobs" || status=1
exit $status
