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
# The X11 platform plugin is libqt6gui6's; Qt's translations are loaded at run time.
for lib in libqt6gui6 libqt6widgets6 libqt6multimedia6 libcurl4 libexpat1 libjpeg62-turbo zlib1g qt6-translations-l10n; do
  grep -qw "$lib" <<<"$depends" || { echo "missing dependency $lib in: $depends"; exit 1; }
done
! grep -qw qt6-qpa-plugins <<<"$depends" || { echo "depends on qt6-qpa-plugins, which the program does not use: $depends"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = "lumo-deskly" ]
# The manual pages, the copyright in Debian's machine-readable format, the changelog.
for f in ./usr/share/man/man1/LumoDeskly.1.gz ./usr/share/man/de/man1/LumoDeskly.1.gz \
         ./usr/share/doc/lumo-deskly/copyright ./usr/share/doc/lumo-deskly/changelog.gz; do
  grep -qx "$f" <<<"$files" || { echo "not in the package: $f"; exit 1; }
done
# No maintainer scripts: nothing to run ldconfig for.
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [ ! -e "$work/control/$script" ] || { echo "the package has a $script"; exit 1; }
done
# Debian's hardening in every program: stack protector, fortified calls, PIE, RELRO, BIND_NOW.
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/LumoDeskly usr/lib/lumodeskly/lumodeskly-fetch usr/lib/lumodeskly/lumodeskly-sound.so; do
  elf=$work/root/$f
  [ -f "$elf" ] || { echo "not in the package: /$f"; exit 1; }
  segments=$(readelf -lW "$elf")
  dynamic=$(readelf -dW "$elf")
  symbols=$(readelf -sW --dyn-syms "$elf")
  grep -q GNU_RELRO <<<"$segments" || { echo "/$f: no RELRO"; exit 1; }
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || { echo "/$f: not bound at start"; exit 1; }
  grep -q '__stack_chk_fail' <<<"$symbols" || { echo "/$f: no stack protector"; exit 1; }
  case $f in
    *.so) ;;
    *) grep -Eq '\(FLAGS_1\).*PIE' <<<"$dynamic" || { echo "/$f: not position-independent"; exit 1; }
       grep -Eq '__[a-z_]+_chk\b' <<<"$symbols" || { echo "/$f: no fortified calls"; exit 1; } ;;
  esac
done
# Debian's own check: no error and no warning.
if ! lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.out" 2>&1; then
  cat "$work/lintian.out"
  echo "lintian fails the package"
  exit 1
fi
echo "$(basename "$deb"): $(wc -l <<<"$files") entries; Depends: $depends"
