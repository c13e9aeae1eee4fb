#!/usr/bin/env bash
# Runs the game: installs what is missing, builds, opens the window.
# Without a display it plays the demo headless and writes screenshots.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: playing the demo headless; screenshots go to $root/build/screenshots"
  exec "$root/build/mergefall" --headless --demo --screenshots "$root/build/screenshots" "$@"
fi
exec "$root/build/mergefall" "$@"
