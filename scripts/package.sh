#!/usr/bin/env bash
# Builds the Debian package: a distribution build in its own folder (Release,
# warnings not errors, the program in /usr/games as Debian has its games, the
# font a link to fonts-texgyre's copy), then the .deb CPack makes of it.
# Prints the package's path.
#
#   scripts/package.sh [BUILD_DIR] [-DOPTION=VALUE ...]
# BUILD_DIR defaults to build/package; CC and CXX choose the compiler; the
# options go to cmake after the ones above.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/package"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then out=$1; shift; fi
"$root/scripts/deps.sh" dpkg-dev
jobs=${MERGEFALL_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DMERGEFALL_TESTS=OFF -DMERGEFALL_WERROR=OFF \
  -DCMAKE_INSTALL_BINDIR=games -DMERGEFALL_SYSTEM_FONT=ON "$@" >/dev/null
cmake --build "$out" -j"$jobs" >/dev/null
rm -f "$out"/mergefall_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
ls "$out"/mergefall_*.deb
