#!/usr/bin/env bash
# Installs whatever is missing on a Debian 12 machine, then configures and builds.
#   BUILD_DIR        build folder (default: build)
#   DESKLY_CMAKE_ARGS extra configure arguments
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  cmake ninja-build g++ ccache pkg-config git clang-format clang-tidy python3
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins qt6-translations-l10n libxcb1-dev
  libexpat1-dev libjpeg62-turbo-dev zlib1g-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libpugixml-dev
  xvfb xauth dbus-daemon openbox trayer xdotool x11-utils xdg-utils imagemagick fonts-dejavu-core
  at-spi2-core python3-pyatspi
  haskell-status-notifier-item-utils haskell-gtk-sni-tray-utils
  desktop-file-utils appstream dpkg-dev file lintian
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=${BUILD_DIR:-$top/build}
# shellcheck disable=SC2086
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${DESKLY_CMAKE_ARGS:-}
cmake --build "$build"
