#!/usr/bin/env bash
# The operator's daily refresh: tools/refresh-horoscope.sh dates a horoscope today and
# changes nothing else, refuses what is no horoscope, and the program fetches the script's
# output from the development server serving it as it is, as the README's nginx would.
set -euo pipefail
build=$1
top=$2
script=$top/tools/refresh-horoscope.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/deskly-horoscope-XXXXXX")
pid=
server=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$top/tools/content-server/content" "$work/content"
feed=$work/content/Deskly/horoscpe.xml
sed -i 's|<DATE>[^<]*</DATE>|<DATE>8/4/2006</DATE>|' "$feed"
chmod 640 "$feed"
before=$(sed 's|<DATE>[^<]*</DATE>|<DATE/>|' "$feed"; echo .)

sh "$script" "$feed"
today=$(date +%-m/%-d/%Y)
grep -q "<DATE>$today</DATE>" "$feed" || { echo "not dated $today: $(grep DATE "$feed")"; exit 1; }
after=$(sed 's|<DATE>[^<]*</DATE>|<DATE/>|' "$feed"; echo .)
[ "$before" = "$after" ] || { echo "more than the date changed"; exit 1; }
[ "$(stat -c %a "$feed")" = 640 ] || { echo "the file's mode changed"; exit 1; }
sh "$script" "$feed"
grep -c "<DATE>$today</DATE>" "$feed" | grep -qx 1 || { echo "a second run changed more"; exit 1; }

# What is no horoscope, or no file, is refused and left as it was.
printf '<html>no date</html>\n' > "$work/page.html"
! sh "$script" "$work/page.html" 2>/dev/null || { echo "a page without a date was accepted"; exit 1; }
[ "$(cat "$work/page.html")" = "<html>no date</html>" ]
! sh "$script" "$work/missing.xml" 2>/dev/null || { echo "a missing file was accepted"; exit 1; }
[ -z "$(find "$work" -name '*.xml.*')" ] || { echo "a temporary file was left behind"; exit 1; }

# The program, copied with its fetch helper so its data files stay here, against the
# development server serving the folder as it is.
mkdir -p "$work/program" "$work/home/config/Nerovia" "$work/home/runtime"
cp "$build/bin/LumoDeskly" "$build/bin/lumodeskly-fetch" "$work/program/"
chmod 700 "$work/home/runtime"
"$build/tools/content-server/content-server" --port 0 --as-is --content "$work/content" >"$work/server.out" &
server=$!
for _ in $(seq 100); do
  grep -q '^http://.*:[0-9]*$' "$work/server.out" && break
  sleep 0.1
done
address=$(head -n1 "$work/server.out")
[ -n "$address" ] || { echo "the content server did not start"; exit 1; }
printf '[CLumoDesklyDlg]\nstrContentServer=%s\n' "$address" > "$work/home/config/Nerovia/LumoDeskly.conf"
env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/home/runtime" TMPDIR="$work" LANG=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen "$work/program/LumoDeskly" &
pid=$!
stored=$work/program/LumoDeskly_Weather
for _ in $(seq 300); do
  grep -q "<DATE>$today</DATE>" "$stored" 2>/dev/null && break
  sleep 0.1
done
grep -q "<DATE>$today</DATE>" "$stored" 2>/dev/null || { echo "the program did not store today's horoscope"; exit 1; }
kill -TERM $pid
wait $pid || { echo "the program ended with status $?"; exit 1; }
pid=
echo "dated $today; the program fetched it from $address"
