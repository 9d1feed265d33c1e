#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test:
# unit and widget tests, end-to-end tests against the real executable under a virtual
# X display, the parser and decoder tests, the board and skin widget tests (offscreen) and
# the program's run again under AddressSanitizer/UBSan with leak detection, and the tests
# of the background writer, the downloads with their fetch helper, the link thread, the
# feeds and mail again under ThreadSanitizer.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

BUILD_DIR="$top/build" DESKLY_CMAKE_ARGS="-DDESKLY_WERROR=ON ${DESKLY_CMAKE_ARGS:-}" bash "$top/tools/setup.sh"

asan="$top/build-asan"
cmake -S "$top" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DDESKLY_WERROR=ON \
  -DDESKLY_BUILD_BENCH=OFF -DDESKLY_BUILD_TOOLS=OFF >/dev/null
cmake --build "$asan" --target sanitize_tests

tsan="$top/build-tsan"
cmake -S "$top" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Tsan -DDESKLY_WERROR=ON \
  -DDESKLY_BUILD_BENCH=OFF -DDESKLY_BUILD_TOOLS=OFF >/dev/null
cmake --build "$tsan" --target tsan_tests

# A private session bus for the tests: it ends with them, so nothing they started (Qt
# would otherwise launch a bus of its own) is left running afterwards.
dbus-run-session -- bash "$top/tools/run-tests.sh" "$top/build" "$asan" "$tsan"
