#!/bin/sh
# Installs the Debian packages that the builds, tests, demo and benchmarks need
# (chromium: the summary page's check in a browser, tests/support/browser_check.py).
# Idempotent: quiet and quick when everything is already there.
set -eu
packages="cmake ninja-build make g++ clang clang-format-14 libclang-rt-14-dev python3 python3-numpy
  googletest libgtest-dev libbenchmark-dev zlib1g-dev libz-mingw-w64-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine64 xvfb xdotool imagemagick locales-all zip file util-linux wixl msitools chromium"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
