#!/usr/bin/env bash
# Builds the Debian package: a distribution build in its own folder (Release
# with Debian's hardening flags, warnings not errors, the program in /usr/games
# as Debian has its games, the font a link to fonts-texgyre's copy), then the
# packages CPack makes of it: mergefall (the program, its desktop entry, icons,
# metainfo and man page) and mergefall-data (the pictures, sounds and font,
# one package for every architecture). Prints the packages' paths.
#
#   scripts/package.sh [BUILD_DIR] [-DOPTION=VALUE ...]
# BUILD_DIR defaults to build/package; CC and CXX choose the compiler; the
# options go to cmake after the ones above.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/package"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then out=$1; shift; fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
"$root/scripts/deps.sh" dpkg-dev
jobs=${MERGEFALL_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Debian's hardening flags, as a Debian build has them (without -g: the
# package's program is stripped).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { (cd "$root" && dpkg-buildflags --get "$1") | sed -E 's/(^| )-g( |$)/ /'; }
cflags="$(flags CPPFLAGS) $(flags CFLAGS)"
cxxflags="$(flags CPPFLAGS) $(flags CXXFLAGS)"
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DMERGEFALL_TESTS=OFF -DMERGEFALL_WERROR=OFF \
  -DCMAKE_INSTALL_BINDIR=games -DMERGEFALL_SYSTEM_FONT=ON \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" "$@" >/dev/null
cmake --build "$out" -j"$jobs" >"$out/build.log" 2>&1 || { tail -n 40 "$out/build.log" >&2; exit 1; }
rm -f "$out"/mergefall*.deb
(cd "$out" && cpack -G DEB >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; exit 1; }
ls "$out"/mergefall*.deb
