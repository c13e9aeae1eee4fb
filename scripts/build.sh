#!/usr/bin/env bash
# Builds the game into build/ (the program is build/mergefall). Incremental.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERGEFALL_TESTS=OFF >/dev/null
fi
cmake --build "$root/build" -j"$jobs" --target mergefall
