#!/usr/bin/env bash
# Runs the tests: installs what is missing, builds the game (build/) and the
# sanitizer test build (build/asan), then runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh" xvfb xdotool x11-apps x11-utils evilwm imagemagick sqlite3 clang libclang-rt-14-dev \
  emscripten node-acorn chromium
# Node.js may come from elsewhere with its own npm; Debian's packages only when it is missing.
command -v node >/dev/null && command -v npm >/dev/null || "$root/scripts/deps.sh" nodejs npm
"$root/scripts/build.sh"
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$root/build/asan/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DMERGEFALL_SANITIZE=ON >/dev/null
fi
cmake --build "$root/build/asan" -j"$jobs"
cd "$root/build/asan"
ctest --output-on-failure -j"$jobs"
