#!/usr/bin/env bash
# The windowed game driven by real X input under Xvfb: open it on a fresh
# store, open and refuse the exit prompt, click play, sit out the start-of-game
# interstitial (a drag under it must not reach the board), close it, drag the
# current brick onto column 0, then leave through the back key and the exit
# prompt. The saved store must hold the brick, and a picture of the window
# must show something.
#
#   bash desktop_e2e.sh <path-to-mergefall> <source-dir>
# Exit 0 = passed, 1 = failed, 77 = skipped (no X server tools and no way to get them).
set -u

BIN=${1:?usage: desktop_e2e.sh <path-to-mergefall> <source-dir>}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-e2e-XXXXXX")
XVFB_PID=""
GAME_PID=""

cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    if [ "${KEEP:-0}" = 1 ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

skip() { echo "SKIP: $*"; exit 77; }
fail() {
    echo "FAIL: $*"
    [ -f "$WORK/game.log" ] && sed 's/^/  game: /' "$WORK/game.log" | tail -20
    KEEP=1
    exit 1
}

# --- tools ---------------------------------------------------------------------
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v xwd >/dev/null || command -v import >/dev/null || need+=(x11-apps)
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

# --- an X server of our own ------------------------------------------------------
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || skip "Xvfb did not start: $(head -3 "$WORK/xvfb.log")"
export DISPLAY=":$(head -1 "$WORK/display")"
# No sound card here; the game plays silently either way.
export SDL_AUDIODRIVER=dummy

STORE="$WORK/store.sqlite"
# In a sanitizer build the window's process skips the leak report at exit:
# SDL's D-Bus, X11 and ALSA helpers, loaded and unloaded at run time, keep a
# fixed 1.2 KB that no program can free (SDL_Init and one window alone do).
# The headless runs of the same code keep their leak checks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$BIN" --store "$STORE" --ads admob >"$WORK/game.log" 2>&1 &
GAME_PID=$!

WID=""
for _ in $(seq 100); do
    WID=$(xdotool search --onlyvisible --name '.' 2>/dev/null | head -1)
    [ -n "$WID" ] && break
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
        grep -q "no window" "$WORK/game.log" && skip "this build has no windowed game"
        fail "the game ended before its window appeared"
    fi
    sleep 0.1
done
[ -n "$WID" ] || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$WID")"
echo "window $WID: ${WIDTH}x${HEIGHT} on $DISPLAY"

# Design units (768 x 1024, y up) to window pixels.
wx() { echo $(( $1 * WIDTH / 768 )); }
wy() { echo $(( (1024 - $1) * HEIGHT / 1024 )); }
click() { xdotool mousemove --window "$WID" "$(wx "$1")" "$(wy "$2")" click 1; }
key() { xdotool key --window "$WID" "$1"; }
drag() {  # from (x1,y1) to (x2,y2) in design units, in small steps like a hand
    xdotool mousemove --window "$WID" "$(wx "$1")" "$(wy "$2")" mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --window "$WID" "$(wx $(( $1 + ($3 - $1) * i / 10 )))" "$(wy $(( $2 + ($4 - $2) * i / 10 )))"
        sleep 0.04
    done
    sleep 0.3
    xdotool mouseup 1
}
# The saved value of a store key, read by the game's own headless runner on the
# same store (only once the game is closed).
recorded() {
    printf 'dump\nquit\n' | "$BIN" --headless --store "$STORE" --script - 2>/dev/null |
        grep -o "\"$1\":[-0-9.e]*" | head -1 | cut -d: -f2
}

# --- the menu, its exit prompt refused -----------------------------------------------
sleep 4  # the splash screen, then the menu
key Escape
sleep 1
click 499 447  # "No"
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "refusing the exit prompt ended the game"

# --- a game: the start-of-game interstitial, then one drop -------------------------------
click 384 420  # play
sleep 2.5      # the fade, the bricks sliding in, the interstitial coming up
# Under the interstitial the board must not take a brick.
drag 384 860 115 119
sleep 2
click 628 796  # the ad's close button (it shows after three seconds)
sleep 1.5
drag 384 860 115 119  # the current brick onto column 0, bottom row
sleep 2

# --- a picture of the window: not one flat colour ---------------------------------------
colours=0
if command -v xwd >/dev/null; then
    xwd -silent -id "$WID" -out "$WORK/window.xwd" || fail "xwd could not read the window"
    # The pixels are the file's tail: count the distinct ones.
    colours=$(tail -c $(( WIDTH * HEIGHT * 4 )) "$WORK/window.xwd" | od -An -v -tx4 -w4 | sort -u | wc -l)
else
    import -window "$WID" "$WORK/window.png" || fail "import could not read the window"
    colours=$(identify -format '%k' "$WORK/window.png")
fi
echo "window picture: $colours colours"
[ "$colours" -ge 64 ] || fail "the window picture is blank ($colours colours)"

# --- leave: back to the menu, then the exit prompt's "Yes" -------------------------------
key Escape     # play screen -> menu
sleep 1.5
key Escape     # menu -> exit prompt
sleep 1
click 269 447  # "Yes"
for _ in $(seq 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$GAME_PID" 2>/dev/null; then fail "the game did not end on the exit prompt's yes"; fi
wait "$GAME_PID"
rc=$?
GAME_PID=""
[ "$rc" = 0 ] || fail "the game exited with $rc"

# --- what the store kept ----------------------------------------------------------------------
bottom=$(recorded globleCard_0_0)
second=$(recorded globleCard_0_1)
score=$(recorded globleScore)
echo "column 0: row 0 = ${bottom:-none}, row 1 = ${second:-none}; score ${score:-none}"
[ -n "$bottom" ] && [ "$bottom" != 0 ] || fail "no brick was saved at the bottom of column 0"
# A second brick would stand on the first, or have merged with it and scored.
[ -z "$second" ] || [ "$second" = 0 ] || fail "a drag under the interstitial reached the board"
[ -z "$score" ] || [ "$score" = 0 ] || fail "a drag under the interstitial reached the board (score $score)"
echo "PASS"
