#!/usr/bin/env bash
# The short browser soak: the built-in player plays the web build in Debian's
# chromium on five devices at once (phones at 3, 2.625, 2 and 3.5 device
# pixels per CSS pixel by touch, a desktop at 1 by mouse), at least 150 drops
# each, in whole or part games, with the game's clock eight times the page's;
# the game's clock must go on at every check, and the page may throw nothing,
# log no error and fail no drawing, layer, sound or storage call
# (tests/browser/soak.mjs). The long run is in scripts/soak.sh.
#
#   bash browser_soak.sh <path-to-mergefall> <source-dir>
#   env: SOAK_DROPS (default 150) and SOAK_GAMES (default 0) a device,
#        SOAK_RATE (game seconds per second, default 8), SOAK_MINUTES (default 6)
# Exit 0 = passed, 1 = failed, 77 = skipped (no emscripten, chromium or node,
# and no way to install them).
set -u

BIN=${1:?usage: browser_soak.sh <path-to-mergefall> <source-dir>}
SRC=$(cd "${2:?usage: browser_soak.sh <path-to-mergefall> <source-dir>}" && pwd)
. "$SRC/tests/browser/site.sh"

node "$SRC/tests/browser/soak.mjs" --url "http://127.0.0.1:$PORT/" --chromium "$CHROMIUM" \
    --drops "${SOAK_DROPS:-150}" --games "${SOAK_GAMES:-0}" --rate "${SOAK_RATE:-8}" --minutes "${SOAK_MINUTES:-6}" ||
    fail "the browser soak failed"
echo "PASS"
