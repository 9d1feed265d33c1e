#!/usr/bin/env bash
# Sourced by the run and test scripts: starts a virtual X display with a window manager
# and exports DISPLAY. stop_virtual_display ends both. Without a display the end-to-end
# tests could not run at all, so a display that does not come up is an error.
start_virtual_display() {
  local fdfile number
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed: no display for the end-to-end tests" >&2; return 1; }
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  number=$(head -n1 "$fdfile")
  rm -f "$fdfile"
  if [ -z "$number" ]; then
    echo "Xvfb did not start: no display for the end-to-end tests" >&2
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
    return 1
  fi
  export DISPLAY=":$number"
  openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  sleep 0.5
}

stop_virtual_display() {
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
}
