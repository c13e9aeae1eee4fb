#!/usr/bin/env bash
# Runs the game: installs what is missing, builds, opens the window.
# Without a display it plays the demo headless and writes screenshots.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
shots="$root/build/screenshots"
headless_demo() {
  echo "$1: playing the demo headless; screenshots go to $shots"
  exec "$root/build/mergefall" --headless --demo --screenshots "$shots" "${@:2}"
}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless_demo "No display found" "$@"
fi
# A display that is named but cannot be reached (a stale DISPLAY over ssh, a
# container) ends in the same place, after the game's own one-line reason.
err=$(mktemp "${TMPDIR:-/tmp}/mergefall-play-XXXXXX")
trap 'rm -f "$err"' EXIT
rc=0
"$root/build/mergefall" "$@" 2> >(tee "$err" >&2) || rc=$?
wait "${!:-}" 2>/dev/null || true
if [ "$rc" -ne 0 ] && grep -q "no window can be opened" "$err"; then
  rm -f "$err"
  headless_demo "No display can be opened" "$@"
fi
exit "$rc"
