#!/usr/bin/env bash
# Runs the tests: installs what is missing, builds the game (build/) and the
# sanitizer test build (build/asan), then runs every test; meanwhile the game
# is built with clang into its Debian package (build/clang), which is checked.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh" xvfb xdotool x11-apps x11-utils evilwm imagemagick sqlite3 clang libclang-rt-14-dev \
  emscripten node-acorn chromium dpkg-dev lintian desktop-file-utils appstream
# Node.js may come from elsewhere with its own npm; Debian's packages only when it is missing.
command -v node >/dev/null && command -v npm >/dev/null || "$root/scripts/deps.sh" nodejs npm
"$root/scripts/build.sh"
jobs=$(nproc 2>/dev/null || echo 2)
# Alongside the tests: the game built by the second compiler (clang, warnings
# as errors) into the Debian packages, and those packages installed and checked.
package_log="$root/build/package-check.log"
(
  debs=$(CC=clang CXX=clang++ "$root/scripts/package.sh" "$root/build/clang" -DMERGEFALL_WERROR=ON) &&
    mapfile -t debs <<<"$debs" && "$root/scripts/check_package.sh" "${debs[@]}"
) >"$package_log" 2>&1 &
package_pid=$!
if [ ! -f "$root/build/asan/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DMERGEFALL_SANITIZE=ON >/dev/null
fi
tests_rc=0
cmake --build "$root/build/asan" -j"$jobs" && (cd "$root/build/asan" && ctest --output-on-failure -j"$jobs") || tests_rc=$?
package_rc=0
wait "$package_pid" || package_rc=$?
cat "$package_log"
[ "$package_rc" -eq 0 ] || echo "the clang build or the package check failed (log: $package_log)"
[ "$tests_rc" -eq 0 ] && [ "$package_rc" -eq 0 ]
