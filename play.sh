#!/usr/bin/env bash
# Runs the game: installs what is missing, builds, opens the window.
# Without a display it plays the demo headless and writes screenshots.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
# The build speaks only when it fails; a first build says it is coming.
[ -x "$root/build/mergefall" ] || echo "Building the game into build/ (the first time takes a few minutes)"
build_log=$(mktemp "${TMPDIR:-/tmp}/mergefall-build-XXXXXX")
if ! "$root/scripts/build.sh" >"$build_log" 2>&1; then
  cat "$build_log" >&2
  rm -f "$build_log"
  exit 1
fi
rm -f "$build_log"
shots="$root/build/screenshots"
headless_demo() {
  echo "$1: playing the demo headless; screenshots go to $shots"
  exec "$root/build/mergefall" --headless --demo --screenshots "$shots" "${@:2}"
}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless_demo "No display found" "$@"
fi
# A display that is named but cannot be reached (a stale DISPLAY over ssh, a
# container) ends in the same place; the game's reason goes into the one line.
err=$(mktemp "${TMPDIR:-/tmp}/mergefall-play-XXXXXX")
trap 'rm -f "$err"' EXIT
rc=0
"$root/build/mergefall" "$@" 2> >(tee "$err" | grep -v "no window can be opened" >&2) || rc=$?
wait "${!:-}" 2>/dev/null || true
if [ "$rc" -ne 0 ] && grep -q "no window can be opened" "$err"; then
  reason=$(grep -m1 "no window can be opened" "$err" | sed 's/^mergefall: no window can be opened: //')
  rm -f "$err"
  headless_demo "No display can be opened ($reason)" "$@"
fi
exit "$rc"
