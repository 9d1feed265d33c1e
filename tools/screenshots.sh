#!/usr/bin/env bash
# The README's pictures: the board's pages and a note on the desktop, in English and
# German, taken from the built program on a virtual X display with the development
# content server.   bash tools/screenshots.sh [output folder, default docs/screenshots]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$top/docs/screenshots}
program="$top/build/bin/LumoDeskly"
server="$top/build/tools/content-server/content-server"
for f in "$program" "$server"; do
  [ -x "$f" ] || { echo "build first: $f is missing"; exit 1; }
done
mkdir -p "$out"

# shellcheck source=tools/xserver.sh
. "$top/tools/xserver.sh"
start_virtual_display
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

# A calm desktop behind the windows.
convert -size 1280x1024 gradient:'#3d6b8c-#1d3346' "$work/desk.png"
display -window root "$work/desk.png" 2>/dev/null || true

"$server" --port 0 --content "$top/tools/content-server/content" >"$work/address" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do grep -q '^http' "$work/address" && break; sleep 0.1; done
address=$(grep -m1 '^http' "$work/address")

board_geometry() {
  local id
  id=$(xdotool search --sync --onlyvisible --name '^Lumo Deskly 1.0$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}
shot() {  # name geometry
  import -window root -crop "$2" +repage "$out/$1.png"
}
menu() {  # accelerator key
  local g=$1
  xdotool mousemove $((BX + 470)) $((BY + 300)) click 3
  sleep 0.8
  xdotool key "$g"
  sleep 1.2
}

for lang in en de; do
  # The menu's accelerators: horoscope signs, back to the menu, notes, birthdays.
  case $lang in
    en) locale=en_US.UTF-8 keys=(g e n b) ;;
    de) locale=de_DE.UTF-8 keys=(h z n g) ;;
  esac
  root="$work/$lang"
  mkdir -p "$root"/{program,config/Nerovia,data,cache,runtime}
  chmod 700 "$root/runtime"
  # The fetch helper beside the copy, so the feeds arrive.
  cp "$program" "$(dirname "$program")/lumodeskly-fetch" "$root/program/"
  printf '[CLumoDesklyDlg]\nstrContentServer=%s\n' "$address" >"$root/config/Nerovia/LumoDeskly.conf"
  text="Buy flowers for Anna"; [ $lang = de ] && text="Blumen für Anna kaufen"
  printf '<?xml version="1.0" encoding="ISO-8859-1"?>\r\n<DATABASE><ENTRY _id_="1" date="1/2/2026" text="%s" wndX="120" wndY="120"/></DATABASE>' \
    "$(printf '%s' "$text" | iconv -f UTF-8 -t ISO-8859-1)" >"$root/program/LumoDeskly_Notes"
  env -u LC_ALL -u LC_MESSAGES LANG=$locale HOME="$root" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
    XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" "$root/program/LumoDeskly" &
  pid=$!
  pids+=($pid)
  geometry=$(board_geometry)
  BX=$(cut -d+ -f2 <<<"$geometry"); BY=$(cut -d+ -f3 <<<"$geometry")
  for _ in $(seq 100); do [ -f "$root/program/LumoDeskly_Weather" ] && break; sleep 0.2; done
  sleep 2
  shot "$lang-desktop" 1280x1024+0+0
  convert "$out/$lang-desktop.png" -resize 50% "$out/$lang-desktop.png"
  shot "$lang-home" "$geometry"
  menu "${keys[0]}"; shot "$lang-signs" "$geometry"
  xdotool mousemove $((BX + 293)) $((BY + 164)) click 1; sleep 1.5
  shot "$lang-horoscope" "$geometry"
  menu "${keys[1]}"; menu "${keys[2]}"; shot "$lang-note" "$geometry"
  menu "${keys[1]}"; menu "${keys[3]}"; shot "$lang-birthday" "$geometry"
  kill "$pid"; wait "$pid" 2>/dev/null || true
done

# Dense screens: the board and its note at 150 % and 200 %, drawn from the 2× pictures.
for lang in en de; do
  root="$work/$lang"
  case $lang in en) locale=en_US.UTF-8 ;; de) locale=de_DE.UTF-8 ;; esac
  for scale in 1.5 2; do
    percent=$(awk "BEGIN { print $scale * 100 }")
    env -u LC_ALL -u LC_MESSAGES LANG=$locale QT_SCALE_FACTOR=$scale HOME="$root" XDG_CONFIG_HOME="$root/config" \
      XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" \
      "$root/program/LumoDeskly" &
    pid=$!
    pids+=($pid)
    xdotool mousemove 1279 1023
    geometry=$(board_geometry)
    sleep 2
    shot "$lang-home-$percent" "$geometry"
    # The board out of the way of the note below it.
    xdotool windowminimize "$(xdotool search --onlyvisible --name '^Lumo Deskly 1.0$' | head -1)"
    sleep 1
    note=$(xdotool search --sync --onlyvisible --name 'NID:1$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$note")"
    shot "$lang-note-window-$percent" "${WIDTH}x${HEIGHT}+${X}+${Y}"
    kill "$pid"; wait "$pid" 2>/dev/null || true
  done
done
echo "Screenshots in $out"
