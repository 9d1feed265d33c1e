#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR) and checks what lands where; then, as
# root, runs the installed program as an unprivileged user, who cannot write next to it:
# its data must go to that user's data folder and nothing may appear beside the program.
set -euo pipefail
build=$1
id=example.nerovia.LumoDeskly

base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/deskly-stage-XXXXXX")
pid=
server=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
stage=$work/stage
# As the README installs from source: stripped.
DESTDIR=$stage cmake --install "$build" --prefix /usr --strip >/dev/null

for f in usr/bin/LumoDeskly usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/icons/hicolor/64x64/apps/$id.png; do
  [ -f "$stage/$f" ] || { echo "not installed: /$f"; exit 1; }
done
# The sound module, in the program's private library folder, lib/lumodeskly as the README says.
[ -f "$stage/usr/lib/lumodeskly/lumodeskly-sound.so" ] || { echo "sound module not in /usr/lib/lumodeskly"; exit 1; }
# The fetch helper beside it, executable; libcurl is its alone, never the program's.
[ -n "$(find "$stage/usr/lib/lumodeskly" -name lumodeskly-fetch -type f -perm -u+x)" ] ||
  { echo "fetch helper not installed"; exit 1; }
# Nothing installed carries debug information.
for f in usr/bin/LumoDeskly usr/lib/lumodeskly/lumodeskly-fetch usr/lib/lumodeskly/lumodeskly-sound.so; do
  ! readelf -S -W "$stage/$f" | grep -q '\.debug_' || { echo "/$f is not stripped"; exit 1; }
done
libs=$(ldd "$stage/usr/bin/LumoDeskly")
! grep -q libcurl <<<"$libs" || { echo "the program links libcurl"; exit 1; }
outside=$(cd "$stage" && find . ! -type d ! -path './usr/*')
[ -z "$outside" ] || { echo "installed outside /usr: $outside"; exit 1; }
desktop-file-validate "$stage/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml" >/dev/null

if [ "$(id -u)" -ne 0 ]; then
  echo "the unprivileged run needs root to change users: skipped"
  exit 77
fi
group=$(id -gn nobody)
# The staging folder must be readable by the user; the program folder stays root's.
chmod 755 "$work"
home=$work/home
mkdir -p "$home"/{config/Nerovia,data,cache,runtime}
# The development content server on loopback when the build has it, so the installed program
# must find its fetch helper where it was installed; otherwise nothing listens, and nothing
# leaves the machine either way.
address=http://127.0.0.1:9
if [ -x "$build/tools/content-server/content-server" ]; then
  "$build/tools/content-server/content-server" --port 0 >"$work/server.out" &
  server=$!
  for _ in $(seq 100); do
    grep -q '^http://.*:[0-9]*$' "$work/server.out" && break
    sleep 0.1
  done
  address=$(head -n1 "$work/server.out")
  [ -n "$address" ] || { echo "the content server did not start"; exit 1; }
fi
printf '[CLumoDesklyDlg]\nstrContentServer=%s\n' "$address" > "$home/config/Nerovia/LumoDeskly.conf"
chown -R nobody:"$group" "$home"
chmod 700 "$home/runtime"
# Replaces the calling (sub)shell, so a background run's id is the program's own.
as_user() {
  exec setpriv --reuid=nobody --regid="$group" --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
}
if ! (as_user test -x "$stage/usr/bin/LumoDeskly"); then
  echo "$base is not open to other users: skipped"
  exit 77
fi
before=$(ls -A "$stage/usr/bin")

[ "$(as_user "$stage/usr/bin/LumoDeskly" --version)" = "Lumo Deskly 1.0" ]

(as_user "$stage/usr/bin/LumoDeskly") &
pid=$!
for _ in $(seq 200); do
  grep -q '^LC=1' "$home/config/Nerovia/LumoDeskly.conf" 2>/dev/null && break
  sleep 0.1
done
grep -q '^LC=1' "$home/config/Nerovia/LumoDeskly.conf" || { echo "the installed program did not start"; exit 1; }
if [ -n "$server" ]; then
  ticker=$home/cache/LumoDeskly/LumoDeskly_ticker.txt
  for _ in $(seq 200); do
    [ -s "$ticker" ] && break
    sleep 0.1
  done
  [ -s "$ticker" ] || { echo "the installed program fetched no ticker through its helper"; exit 1; }
fi
sleep 1
kill -TERM $pid
status=0
wait $pid || status=$?
pid=
[ $status -eq 0 ] || { echo "the installed program ended with status $status"; exit 1; }

for f in LumoDeskly_Notes LumoDeskly_Timer; do
  [ -f "$home/data/LumoDeskly/$f" ] || { echo "$f is not in the user's data folder"; ls -lR "$home"; exit 1; }
done
after=$(ls -A "$stage/usr/bin")
[ "$before" = "$after" ] || { echo "written next to the program: $after"; exit 1; }
echo "staged install runs as nobody; data in $home/data/LumoDeskly${server:+; the ticker came from $address}"
