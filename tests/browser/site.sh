# Sourced by the browser test scripts (tests/scripts/browser_*.sh): makes a
# work folder (kept when the test fails), makes sure emscripten, chromium,
# node and playwright-core are there (or skips, exit 77), builds the web
# folder from the assets next to the program, copies the site for this run
# alone, and serves it on a free localhost port until the script ends.
# Needs BIN (the native program) and SRC (the source folder); sets BUILD,
# OUT (BUILD/web), CHROMIUM, WORK, SITE, PORT and SERVER_PID, and the
# functions skip and fail. Several browser tests run at once: the build and
# the copy happen under a lock, so each serves a whole site while another
# may rebuild.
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
command -v flock >/dev/null || need+=(util-linux)
if [ ${#need[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing ${need[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${need[@]}" >/dev/null 2>&1 ||
            { apt-get update -qq >/dev/null 2>&1 &&
              DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${need[@]}" >/dev/null 2>&1; } ||
            skip "could not install ${need[*]}"
    else
        skip "needs ${need[*]} (not root, cannot install)"
    fi
fi
[ -x "$CHROMIUM" ] || skip "no chromium at $CHROMIUM"
if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs ]; then export NODE_PATH=/usr/share/nodejs; fi

# playwright-core as the lock file pins it (it drives the system's chromium; no browser is downloaded).
mkdir -p "$OUT"
if [ ! -f "$SRC/tests/browser/node_modules/playwright-core/package.json" ]; then
    (flock 9 && cd "$SRC/tests/browser" &&
     { [ -f node_modules/playwright-core/package.json ] ||
       PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >"$WORK/npm.log" 2>&1; }) 9>"$OUT/.npm.lock" ||
        skip "playwright-core is not installed and 'npm ci' failed: $(tail -2 "$WORK/npm.log")"
fi

# --- the site ------------------------------------------------------------------------
[ -f "$BUILD/assets/GOTHICB.TTF" ] || fail "no generated assets in $BUILD/assets (build the 'assets' target)"
echo "building the web folder in $OUT"
SITE="$WORK/site"
if ! (flock 9 && "$SRC/scripts/build-web.sh" --assets "$BUILD/assets" --out "$OUT" >"$WORK/build.log" 2>&1 &&
      cp -r "$OUT/site" "$SITE") 9>"$OUT/.build.lock"; then
    tail -25 "$WORK/build.log" | sed 's/^/  build: /'
    fail "scripts/build-web.sh failed"
fi

# --- a server of our own on a free port --------------------------------------------------
"$SRC/scripts/serve-web.sh" --port 0 --site "$SITE" --log "$WORK/requests.log" >"$WORK/serve.log" 2>&1 &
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
