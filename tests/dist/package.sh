#!/usr/bin/env bash
# Builds the Debian package and checks it: every file under /usr, the desktop entry, the
# icon and the metadata present, and the libraries found by shlibdeps in its dependencies.
set -euo pipefail
build=$1
id=example.nerovia.LumoDeskly
work=$(mktemp -d "${TMPDIR:-/tmp}/deskly-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/LumoDeskly ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/64x64/apps/$id.png; do
  grep -qx "$f" <<<"$files" || { echo "not in the package: $f"; exit 1; }
done
grep -q '^\./usr/lib/.*lumodeskly/lumodeskly-sound\.so$' <<<"$files" || { echo "not in the package: the sound module"; exit 1; }
grep -q '^\./usr/lib/.*lumodeskly/lumodeskly-fetch$' <<<"$files" || { echo "not in the package: the fetch helper"; exit 1; }
outside=$(grep -v '^\./usr/' <<<"$files" | grep -vx '\./' || true)
[ -z "$outside" ] || { echo "outside /usr: $outside"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6multimedia6 libcurl4 libexpat1 libjpeg62-turbo zlib1g qt6-qpa-plugins; do
  grep -q "$lib" <<<"$depends" || { echo "missing dependency $lib in: $depends"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = "lumo-deskly" ]
echo "$(basename "$deb"): $(wc -l <<<"$files") entries; Depends: $depends"
