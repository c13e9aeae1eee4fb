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
BUILD=$(cd "$(dirname "$BIN")" && pwd)
OUT="$BUILD/web"
CHROMIUM=${CHROMIUM:-/usr/bin/chromium}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-browser-XXXXXX")
SERVER_PID=""

cleanup() {
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null
    wait 2>/dev/null
    if [ "${KEEP:-0}" = 1 ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

skip() { echo "SKIP: $*"; exit 77; }
fail() {
    echo "FAIL: $*"
    KEEP=1
    exit 1
}

# --- tools ---------------------------------------------------------------------
need=()
command -v emcmake >/dev/null && command -v em++ >/dev/null || need+=(emscripten node-acorn)
[ -x "$CHROMIUM" ] || need+=(chromium)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing ${need[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null 2>&1 ||
            { apt-get update -qq >/dev/null 2>&1 &&
              DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null 2>&1; } ||
            skip "could not install ${need[*]}"
    else
        skip "needs ${need[*]} (not root, cannot install)"
    fi
fi
[ -x "$CHROMIUM" ] || skip "no chromium at $CHROMIUM"
if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs ]; then export NODE_PATH=/usr/share/nodejs; fi

# playwright-core as the lock file pins it (it drives the system's chromium; no browser is downloaded).
if [ ! -f "$SRC/tests/browser/node_modules/playwright-core/package.json" ]; then
    (cd "$SRC/tests/browser" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >"$WORK/npm.log" 2>&1) ||
        skip "playwright-core is not installed and 'npm ci' failed: $(tail -2 "$WORK/npm.log")"
fi

# --- the site ------------------------------------------------------------------------
[ -f "$BUILD/assets/GOTHICB.TTF" ] || fail "no generated assets in $BUILD/assets (build the 'assets' target)"
echo "building the web folder in $OUT"
if ! "$SRC/scripts/build-web.sh" --assets "$BUILD/assets" --out "$OUT" >"$WORK/build.log" 2>&1; then
    tail -25 "$WORK/build.log" | sed 's/^/  build: /'
    fail "scripts/build-web.sh failed"
fi

# --- a server of our own on a free port --------------------------------------------------
"$SRC/scripts/serve-web.sh" --port 0 --site "$OUT/site" --log "$WORK/requests.log" >"$WORK/serve.log" 2>&1 &
SERVER_PID=$!
PORT=""
for _ in $(seq 100); do
    PORT=$(sed -n 's|.*localhost:\([0-9][0-9]*\)/.*|\1|p' "$WORK/serve.log")
    [ -n "$PORT" ] && break
    kill -0 "$SERVER_PID" 2>/dev/null || break
    sleep 0.1
done
[ -n "$PORT" ] || fail "the web server did not start: $(head -3 "$WORK/serve.log")"
echo "serving on port $PORT"

# --- play ------------------------------------------------------------------------------
SHOT="$OUT/browser-e2e.png"
node "$SRC/tests/browser/e2e.mjs" --url "http://127.0.0.1:$PORT/" --screenshot "$SHOT" --chromium "$CHROMIUM" \
    --server-log "$WORK/requests.log" --results "$OUT/browser-figures.json"
rc=$?
echo "screenshot: $SHOT"
[ "$rc" = 0 ] || fail "the browser test failed (exit $rc)"
echo "PASS"
