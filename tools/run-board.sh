#!/usr/bin/env bash
# Installs what is missing, builds, and starts the board. The development content server
# runs on loopback and an isolated profile points the program at it, so a first run
# shows real content. Without a display the board runs on a virtual one and a
# screenshot is written instead.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$top/build" bash "$top/tools/setup.sh"

bin="$top/build/bin"
profile="$top/build/run-profile"
mkdir -p "$profile"/{config,data,cache,runtime}
chmod 700 "$profile/runtime"
export XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache"
export XDG_RUNTIME_DIR="$profile/runtime"

server_pid=""
server="$top/build/tools/content-server/content-server"
if [ -x "$server" ]; then
  portfile=$(mktemp)
  "$server" --port 0 --content "$top/tools/content-server/content" >"$portfile" 2>/dev/null &
  server_pid=$!
  for _ in $(seq 50); do grep -q '^http' "$portfile" 2>/dev/null && break; sleep 0.1; done
  address=$(grep -m1 '^http' "$portfile" || true)
  rm -f "$portfile"
  if [ -n "$address" ]; then
    mkdir -p "$XDG_CONFIG_HOME/Nerovia"
    conf="$XDG_CONFIG_HOME/Nerovia/LumoDeskly.conf"
    touch "$conf"
    # Point the isolated profile at the local content server.
    sed -i '/^strContentServer=/d' "$conf"
    if grep -q '^\[CLumoDesklyDlg\]' "$conf"; then
      sed -i "/^\[CLumoDesklyDlg\]/a strContentServer=$address" "$conf"
    else
      printf '\n[CLumoDesklyDlg]\nstrContentServer=%s\n' "$address" >>"$conf"
    fi
    echo "Content server: $address"
  fi
fi
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$bin/LumoDeskly"
else
  echo "No display found: running the board on a virtual X display and taking a screenshot."
  # shellcheck source=tools/xserver.sh
  . "$top/tools/xserver.sh"
  start_virtual_display
  trap 'cleanup; stop_virtual_display' EXIT
  "$bin/LumoDeskly" &
  board=$!
  sleep 6
  shot="$top/build/board-screenshot.png"
  import -window root "$shot"
  kill -TERM "$board" 2>/dev/null || true
  wait "$board" 2>/dev/null || true
  echo "Screenshot of the running board: $shot"
fi
