#!/usr/bin/env bash
# The browser game end to end: builds the web folder (scripts/build-web.sh)
# from the assets next to the program, serves it on a free localhost port and
# plays it in Debian's chromium through playwright-core (tests/browser/e2e.mjs:
# a phone and a desktop first visit with their bytes, files fetched once, time
# to the splash, screen fill and round buttons; play by touch and mouse, the
# interstitial, a hammer from a watched video, back keys, the exit prompt,
# hidden page, reload, offline reload, damaged record). The screenshots are
# left in <build>/web/browser-e2e.png and browser-e2e-desktop.png, the
# measured figures in <build>/web/browser-figures.json (scripts/bench.sh
# reads them).
#
#   bash browser_e2e.sh <path-to-mergefall> <source-dir>
# Exit 0 = passed, 1 = failed, 77 = skipped (no emscripten, chromium or node,
# and no way to install them).
set -u

BIN=${1:?usage: browser_e2e.sh <path-to-mergefall> <source-dir>}
SRC=$(cd "${2:?usage: browser_e2e.sh <path-to-mergefall> <source-dir>}" && pwd)
. "$SRC/tests/browser/site.sh"

# --- play ------------------------------------------------------------------------------
SHOT="$OUT/browser-e2e.png"
node "$SRC/tests/browser/e2e.mjs" --url "http://127.0.0.1:$PORT/" --screenshot "$SHOT" --chromium "$CHROMIUM" \
    --server-log "$WORK/requests.log" --results "$OUT/browser-figures.json" --site "$SITE"
rc=$?
echo "screenshot: $SHOT"
[ "$rc" = 0 ] || fail "the browser test failed (exit $rc)"
echo "PASS"
